/*
 * Turns an entity id into a prefab and a prefab into a placed copy, the id overload chaining the
 * two, so that a failed load comes out as null.
 */
#include "entities/core/game_entity_factory.h"

#include "content/resources/game_entity_resources.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "entities/core/game_entity.h"

namespace kestrelfall {

engine::Node* GameEntityFactory::LoadEntityPrefab(const std::string& entityId) {
    const bool isKnown = GameEntityResources::LoadEntityResourcesInfo(entityId) != nullptr;
    // An id without resource info skips the prefab load, and both failures share the log line
    // below.
    engine::Node* prefab = isKnown ? GameEntityResources::LoadEntityPrefab(entityId) : nullptr;
    if (!prefab) engine::log::Error("Failed to load entity prefab of {}", entityId);
    return prefab;
}

GameEntity* GameEntityFactory::InstantiateEntity(const std::string& entityId, engine::Vec3 position,
                                                 engine::Quat rotation) {
    return InstantiateEntity(LoadEntityPrefab(entityId), position, rotation);
}

GameEntity* GameEntityFactory::InstantiateEntity(const engine::Node* prefab, engine::Vec3 position,
                                                 engine::Quat rotation) {
    if (!prefab) return nullptr;
    engine::Node& copy = engine::Instantiate(*prefab, position, rotation);
    auto* entity = copy.GetInChildren<GameEntity>();
    // The caller never gets a handle to the copy itself, so one without an entity must be
    // destroyed here or it would stay in the scene.
    if (!entity) {
        engine::log::Error("Cannot find GameEntity component in the instantiated entity.");
        copy.Destroy();
    }
    return entity;
}

}  // namespace kestrelfall
