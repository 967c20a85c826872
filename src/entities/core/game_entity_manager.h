#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "entities/core/game_entity.h"

namespace kestrelfall {

/// The match scene's register of entities. It passes on the hurt and death of each, so that the HUD and the network
/// need not follow them one by one. Dead entities stay in it until their node is destroyed.
class GameEntityManager : public engine::Component {
public:
    GameEntity::EntityHurtDelegate EntityHurtEvent;
    GameEntity::EntityDeathDelegate EntityDeathEvent;

    /// The one in the loaded scenes, or null.
    static GameEntityManager* Find();

    /// In order of registration.
    const std::vector<engine::Ref<GameEntity>>& entities() const { return _entities; }
    /// The entity that last claimed the id, or null.
    GameEntity* FindEntity(std::string_view id) const;

    void RegisterEntity(GameEntity& entity);
    void DeregisterEntity(GameEntity& entity);
    void UpdateEntityLookup(GameEntity& entity, const std::string& previousId = {});

private:
    void OnEntityHurt(GameEntity& entity, GameEntity* attacker, float damage, int damageLevel, engine::Vec3 force);
    void OnEntityKilled(GameEntity& entity, GameEntity* attacker);

    std::vector<engine::Ref<GameEntity>> _entities;
    std::map<std::string, engine::Ref<GameEntity>, std::less<>> _entityLookup;
};

}  // namespace kestrelfall
