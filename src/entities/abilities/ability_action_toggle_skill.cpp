/*
 * Keeps a skill on between button presses. Being started is itself the running state here, so the
 * end of the animation does not end the action. The stats variant ties a modification to that
 * span: it applies it on start and removes it on end.
 */
#include "entities/abilities/ability_action_toggle_skill.h"

#include "engine/core/registry.h"
#include "entities/core/entity_stats_modification_controller.h"

namespace kestrelfall {

ENGINE_TYPE(AbilityAction_ToggleSkill, AbilityAction_Skill) {}

ENGINE_TYPE(AbilityAction_ToggleEntityStatsModification, AbilityAction_ToggleSkill) {
    type.Field("statsModificationController",
               &AbilityAction_ToggleEntityStatsModification::statsModificationController);
}

void AbilityAction_ToggleSkill::Execute() {
    if (isStarted()) return;
    TriggerAnimation();
    SetActionAsStarted(true);
}

void AbilityAction_ToggleSkill::OnActionButtonDown() {
    BeginPress();
    if (!isStarted()) {
        TryExecute();
        // Marks the release that belongs to the starting press, which must not switch the skill
        // off again.
        if (isStarted()) _isButtonReleasedAfterActionStarted = false;
    } else if (!isAimable) {
        Cancel();
    }
}

void AbilityAction_ToggleSkill::OnActionButtonUp() {
    // For an aimable skill, the first release after the start only sets the flag, and the second
    // one cancels if there was no aim.
    if (isAimable && !isAimingPreviously() && _isButtonReleasedAfterActionStarted) Cancel();
    _isButtonReleasedAfterActionStarted = true;
}

void AbilityAction_ToggleEntityStatsModification::OnAbilityDefinitionLoaded() {
    AbilityAction::OnAbilityDefinitionLoaded();
    const auto* definition = abilityDefinition.As<IHasEntityStatsModificationInfo>();
    if (definition && statsModificationController) {
        // The controller gets a copy of its own, so that changes to it do not reach the
        // definition.
        statsModificationController->statsModificationInfo = definition->statsModificationInfo().Clone();
    }
}

void AbilityAction_ToggleEntityStatsModification::OnActionStarted() {
    AbilityAction::OnActionStarted();
    if (statsModificationController) statsModificationController->Apply();
}

void AbilityAction_ToggleEntityStatsModification::OnActionEnded() {
    AbilityAction::OnActionEnded();
    if (statsModificationController) statsModificationController->Remove();
}

}  // namespace kestrelfall
