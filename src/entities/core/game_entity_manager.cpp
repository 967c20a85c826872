/*
 * Keeps entities in a list and in a map by id, and raises their hurts and deaths again as its own
 * events. Registering fills both and subscribes, and deregistering undoes all of it. The map can
 * also be updated alone, when an entity changes its id.
 */
#include "entities/core/game_entity_manager.h"

#include <algorithm>

#include "engine/core/global.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(GameEntityManager, engine::Component) {}

GameEntityManager* GameEntityManager::Find() {
    static engine::Global<engine::Ref<GameEntityManager>> cached;
    // Searches again whenever the cached reference is empty, so a manager that appears after a
    // failed call is still found.
    if (!*cached) *cached = engine::FindInScenes<GameEntityManager>();
    return cached->get();
}

GameEntity* GameEntityManager::FindEntity(std::string_view id) const {
    const auto found = _entityLookup.find(id);
    return found == _entityLookup.end() ? nullptr : found->second.get();
}

void GameEntityManager::RegisterEntity(GameEntity& entity) {
    const engine::Ref<GameEntity> reference(entity);
    // A second registration would subscribe twice and pass on each hurt and death twice.
    if (std::ranges::count(_entities, reference) > 0) return;
    UpdateEntityLookup(entity);
    _entities.push_back(reference);
    entity.HurtEvent.Add(this, &GameEntityManager::OnEntityHurt);
    entity.DeathEvent.Add(this, &GameEntityManager::OnEntityKilled);
}

void GameEntityManager::DeregisterEntity(GameEntity& entity) {
    _entityLookup.erase(entity.id());
    std::erase(_entities, &entity);
    entity.HurtEvent.RemoveAll(this);
    entity.DeathEvent.RemoveAll(this);
}

void GameEntityManager::UpdateEntityLookup(GameEntity& entity, const std::string& previousId) {
    _entityLookup.erase(previousId);
    // An entity with an empty id stays in the list but cannot be looked up.
    if (!entity.id().empty()) _entityLookup[entity.id()] = entity;
}

void GameEntityManager::OnEntityHurt(GameEntity& entity, GameEntity* attacker, float damage, int damageLevel,
                                     engine::Vec3 force) {
    EntityHurtEvent.Raise(entity, attacker, damage, damageLevel, force);
}

void GameEntityManager::OnEntityKilled(GameEntity& entity, GameEntity* attacker) {
    EntityDeathEvent.Raise(entity, attacker);
}

}  // namespace kestrelfall
