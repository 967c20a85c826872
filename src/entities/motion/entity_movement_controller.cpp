/*
 * Holds what movement controllers share: the link to their entity, the placement of their node and
 * the two control flags. The link comes from Initialize or the registered field, or else from the
 * controller's own node on creation.
 */
#include "entities/motion/entity_movement_controller.h"

#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "entities/core/game_entity.h"

namespace kestrelfall {

ENGINE_TYPE(EntityMovementController, engine::Component) {
    type.Field("_entity", &EntityMovementController::_entity);
    type.Field("canControl", &EntityMovementController::canControl);
    type.Field("canRotate", &EntityMovementController::canRotate);
    type.Method("ResetControlState", &EntityMovementController::ResetControlState);
    type.Method("StopMovement", &EntityMovementController::StopMovement);
    type.Method("AddForce", &EntityMovementController::AddForce);
    type.Method("SetForce", &EntityMovementController::SetForce);
    type.Method("CancelForce", &EntityMovementController::CancelForce);
}

GameEntity* EntityMovementController::entity() const { return _entity.get(); }

void EntityMovementController::OnCreate() {
    // Fills only an empty link, so an entity that was assigned beforehand is kept.
    if (!_entity) _entity = node().Get<GameEntity>();
}

void EntityMovementController::Initialize(GameEntity& entity) { _entity = entity; }
void EntityMovementController::SetPosition(engine::Vec3 position) { node().setPosition(position); }
void EntityMovementController::SetRotation(engine::Quat rotation) { node().setRotation(rotation); }
// Lifts both locks at once, whoever set them, so a caller cannot use this to restore just one.
void EntityMovementController::ResetControlState() { canControl = canRotate = true; }

}  // namespace kestrelfall
