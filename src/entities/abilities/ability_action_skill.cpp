/*
 * Plays a skill's animation through an animator that Initialize picks out by type, and reads the
 * action's progress back from that animator.
 */
#include "entities/abilities/ability_action_skill.h"

#include "engine/core/registry.h"
#include "entities/abilities/ability_animator.h"

namespace kestrelfall {

ENGINE_TYPE(AbilityAction_Skill, AbilityAction) {}

void AbilityAction_Skill::Initialize(CharacterActionController& controller) {
    AbilityAction::Initialize(controller);
    _abilityAnimator_TriggerSkill = abilityAnimator.As<AbilityAnimator_TriggerSkill>();
}

void AbilityAction_Skill::TriggerAnimation() {
    if (_abilityAnimator_TriggerSkill) _abilityAnimator_TriggerSkill->TriggerAnimation();
}

bool AbilityAction_Skill::CheckWillExecute() const {
    // With no animator to ask, this stays true while CheckIsExecuting stays false, so the action
    // counts as pending and not as running.
    return !_abilityAnimator_TriggerSkill || _abilityAnimator_TriggerSkill->WillPlayAnimation();
}

bool AbilityAction_Skill::CheckIsExecuting() const {
    return _abilityAnimator_TriggerSkill && _abilityAnimator_TriggerSkill->IsPlayingAnimation();
}

}  // namespace kestrelfall
