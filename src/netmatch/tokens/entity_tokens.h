#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/playerdata/item_entry.h"
#include "content/stats/entity_stats.h"
#include "engine/net/token.h"
#include "entities/core/game_entity.h"
#include "entities/core/status_effect_controller.h"

namespace kestrelfall {

class GameCharacter;

/// All that a peer needs to bring its copy of an entity to life, however late it joins.
struct NetworkGameEntitySetupToken : engine::INetworkToken {
    int teamId = 0;
    int entityLevel = GameEntity::kMinLevel;
    std::string entityId;
    std::string displayName;
    std::string entityDefinitionId;
    std::string sceneObjectId;  ///< For an entity that was placed in the map.
    EquipmentList equipments;

    // Only on the reading side: the writer takes these from `entity`, anew for each peer.
    bool isEntityDestroyed = false;
    engine::Vec3 position{};
    engine::Vec3 rotationAngles{};
    EntityStats entityStats;
    std::shared_ptr<GameEntityInitializationStats> initializationStats;
    std::vector<StatusEffectInitializationStats> statusEffectStatsList;

    engine::Ref<GameEntity> entity;  ///< Only on the writing side, and empty for a placed object that is no entity.

    NetworkGameEntitySetupToken() = default;
    NetworkGameEntitySetupToken(GameEntity& entity, std::string definitionId);

    void Write(engine::PacketWriter& packet) override;
    void Read(engine::PacketReader& packet) override;

protected:
    virtual void WriteInitializationStats(engine::PacketWriter& packet) const;
    virtual void ReadInitializationStats(engine::PacketReader& packet);
};

/// Its `entityId` is the player's id.
struct NetworkPlayerCharacterSetupToken final : NetworkGameEntitySetupToken {
    std::vector<bool> abilityActionExecutionStates;  ///< On the reading side: which slots' actions have been started.

    NetworkPlayerCharacterSetupToken() = default;
    NetworkPlayerCharacterSetupToken(GameCharacter& character, std::string definitionId, std::string playerId,
                                     std::string playerName);

    GameCharacter* character() const;

    void Write(engine::PacketWriter& packet) override;
    void Read(engine::PacketReader& packet) override;

private:
    void WriteInitializationStats(engine::PacketWriter& packet) const override;
    void ReadInitializationStats(engine::PacketReader& packet) override;
};

}  // namespace kestrelfall
