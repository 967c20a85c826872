/*
 * Links an action controller to its entity: Initialize stores the reference that entity() returns,
 * and a later call replaces it.
 */
#include "entities/motion/entity_action_controller.h"

#include "engine/core/registry.h"
#include "entities/core/game_entity.h"

namespace kestrelfall {

ENGINE_TYPE(EntityActionController, engine::Component) {
    type.Field("canControl", &EntityActionController::canControl);
}

GameEntity* EntityActionController::entity() const { return _entity.get(); }

void EntityActionController::Initialize(GameEntity& entity) { _entity = entity; }

}  // namespace kestrelfall
