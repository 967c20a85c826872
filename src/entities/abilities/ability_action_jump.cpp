/*
 * Passes a button press on to the movement controller as a jump of the configured height, and does
 * nothing if there is no such controller.
 */
#include "entities/abilities/ability_action_jump.h"

#include "engine/core/registry.h"
#include "entities/motion/character_movement_controller.h"

namespace kestrelfall {

ENGINE_TYPE(AbilityAction_Jump, AbilityAction) { type.Field("jumpHeight", &AbilityAction_Jump::jumpHeight); }

void AbilityAction_Jump::OnActionButtonDown() {
    BeginPress();
    TryExecute();
}

void AbilityAction_Jump::Execute() {
    if (movementController) movementController->Jump(jumpHeight);
}

}  // namespace kestrelfall
