/*
 * Turns a button press into a dash of the character's motor, and a release into its end. The motor
 * holds the state of the dash, so this code asks it both whether a dash may start and whether one
 * is running. The definition supplies only the duration, which is written to the motor on loading.
 */
#include "entities/abilities/ability_action_dash.h"

#include "engine/core/registry.h"
#include "entities/motion/character_motor.h"
#include "entities/motion/character_movement_controller.h"

namespace kestrelfall {

ENGINE_TYPE(AbilityAction_Dash, AbilityAction_Skill) {}

CharacterMotor* AbilityAction_Dash::motor() const { return movementController ? movementController->motor() : nullptr; }

void AbilityAction_Dash::OnAbilityDefinitionLoaded() {
    AbilityAction::OnAbilityDefinitionLoaded();
    const auto* definition = abilityDefinition.As<AbilityDefinition_Dash>();
    if (definition && motor()) motor()->dashDuration = definition->dashDuration;
}

void AbilityAction_Dash::OnActionButtonDown() {
    BeginPress();
    TryExecute();
}

bool AbilityAction_Dash::CanExecute() const { return motor() && motor()->CanDash() && AbilityAction::CanExecute(); }

void AbilityAction_Dash::Execute() {
    if (!motor()) return;
    motor()->StartDash();
    // Asked after the start, so that no animation plays if the motor did not begin a dash.
    if (motor()->isDashing()) TriggerAnimation();
    SetActionAsStarted(false);
}

void AbilityAction_Dash::Cancel() {
    AbilityAction::Cancel();
    if (motor()) motor()->EndDash();
}

bool AbilityAction_Dash::CheckIsExecuting() const { return motor() && motor()->isDashing(); }

}  // namespace kestrelfall
