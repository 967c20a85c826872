#pragma once

#include <string>

#include "content/playerdata/item_entry.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class GameCharacter;
class GameEntity;

/// Makes one player's character where it stands, for a match without a network.
class GameEntitySpawner : public engine::Component {
public:
    std::string characterId;
    std::string playerId;  ///< Becomes the entity's id.
    std::string displayName;
    EquipmentList equipments;
    bool isPlayerControllable = true;
    bool shouldOverrideTeam = false;
    int overriddenTeam = 0;
    bool isAIControl = false;
    bool initializeOnStart = true;

    /// Runs once, even if it fails.
    void Initialize();
    bool isInitialized() const { return _isInitialized; }
    engine::Ref<GameEntity> entity() const { return _entity; }

    void OnFirstFrame() override;

private:
    void HandOver(GameCharacter& character) const;

    engine::Ref<GameEntity> _entity;
    bool _isInitialized = false;
};

}  // namespace kestrelfall
