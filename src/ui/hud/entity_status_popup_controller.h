#pragma once

#include <string>

#include "engine/scene/component.h"
#include "entities/core/game_entity.h"

namespace engine {
class Text;
}

namespace kestrelfall {

class PrefabSpawner;

/// A floating text. Its template animates and recycles it.
class EntityPopupLabel : public engine::Component {
public:
    EntityPositionAnchor positionAnchor = EntityPositionAnchor::Center;
    engine::Ref<engine::Text> textLabel;

    const std::string& content() const { return _content; }
    void setContent(std::string content);

private:
    std::string _content;
};

/// Puts a damage number on whatever is hurt.
class EntityStatusPopupController : public engine::Component {
public:
    engine::Ref<PrefabSpawner> spawnerDamagePopup;
    bool shouldRandomizeDamagePopupPosition = false;
    engine::Vec3 damagePopupRandomPositionOffset;  ///< A coin toss for each axis takes this off, or nothing.

    void SpawnDamagePopup(const GameEntity& entity, float damage) const;

    void OnFirstFrame() override;
};

}  // namespace kestrelfall
