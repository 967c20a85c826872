/*
 * Ties animator states to the abilities that they belong to. A state finds its ability by id when
 * it is initialized, and keeps that ability and its animator for later updates. A melee state
 * watches for a requested follow-up and hands over to the next hit, or leaves the chain when it
 * finishes; a toggle state leaves once its ability is no longer started. A separate behaviour
 * raises ability events on entering and leaving a state, through the relay on the animator's node.
 */
#include "entities/abilities/animation_state_ability.h"

#include "engine/animation/animator.h"
#include "engine/scene/node.h"
#include "entities/abilities/ability_action.h"
#include "entities/abilities/ability_animation_event_relay.h"
#include "entities/abilities/ability_animator.h"
#include "entities/core/game_character.h"
#include "entities/motion/character_action_controller.h"

namespace kestrelfall {

using engine::Animator;
using engine::AnimatorStateInfo;

ENGINE_TYPE(AnimationState_Ability, CharacterAnimationState) {
    type.Field("abilityId", &AnimationState_Ability::abilityId);
}

void AnimationState_Ability::Initialize(Animator& animator) {
    CharacterAnimationState::Initialize(animator);
    const auto* character = animationController ? dynamic_cast<GameCharacter*>(animationController->entity()) : nullptr;
    // After a failed lookup both references stay unset. The melee state then neither chains nor
    // calls `Exit` itself, and the toggle state does not call it either.
    if (!character || !character->actionController) return;
    abilityAction = character->actionController->FindAbilityWithId(abilityId);
    // Copied once, so an animator that is given to the ability later is not seen by this state.
    if (abilityAction) abilityAnimator = abilityAction->abilityAnimator;
}

ENGINE_TYPE(AnimationState_Ability_MeleeAttack, AnimationState_Ability) {
    type.Field("timeToContinueNextHit", &AnimationState_Ability_MeleeAttack::timeToContinueNextHit);
    type.Field("hasNextHitToContinue", &AnimationState_Ability_MeleeAttack::hasNextHitToContinue);
    type.Field("nextHitStateId", &AnimationState_Ability_MeleeAttack::nextHitStateId);
}

AbilityAnimator_MeleeAttack* AnimationState_Ability_MeleeAttack::meleeAnimator() const {
    return abilityAnimator.As<AbilityAnimator_MeleeAttack>();
}

void AnimationState_Ability_MeleeAttack::OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo) {
    AnimationState_Ability::OnStateEnter(animator, stateInfo);
    // The same state object serves repeated plays. Without this reset, a hit that once led on to
    // another would no longer end its chain when it finishes later.
    _continueNextHit = false;
}

void AnimationState_Ability_MeleeAttack::OnUpdate(const AnimatorStateInfo& stateInfo) {
    AnimationState_Ability::OnUpdate(stateInfo);
    AbilityAnimator_MeleeAttack* melee = meleeAnimator();
    // A press may come early: made at 0.3 with the threshold at 0.9, it waits in
    // `canContinueNextHit` until an update finds the time at 0.9 or more.
    if (melee && melee->canContinueNextHit && hasNextHitToContinue &&
        stateInfo.normalizedTime >= timeToContinueNextHit) {
        // This call also clears the request, so later updates of this state do not ask for the
        // next hit again.
        melee->ContinueNextHit(nextHitStateId);
        _continueNextHit = true;
    }
}

void AnimationState_Ability_MeleeAttack::OnFinished() {
    AnimationState_Ability::OnFinished();
    // After a handover the next hit has already been requested on the layer, and leaving here
    // would cut the chain short.
    if (meleeAnimator() && !_continueNextHit) Exit();
}

ENGINE_TYPE(AnimationState_Ability_ToggleSkill, AnimationState_Ability) {}

void AnimationState_Ability_ToggleSkill::OnUpdate(const AnimatorStateInfo& stateInfo) {
    AnimationState_Ability::OnUpdate(stateInfo);
    // Checked on each update, so the state ends however the ability was stopped.
    if (abilityAction && !abilityAction->isStarted()) Exit();
}

ENGINE_TYPE(AnimationState_AbilityAnimationEventTrigger, engine::StateBehaviour) {
    using Self = AnimationState_AbilityAnimationEventTrigger;
    type.Field("abilityId", &Self::abilityId);
    type.Field("playEventOnEnter", &Self::playEventOnEnter);
    type.Field("eventIndex_Enter", &Self::eventIndex_Enter);
    type.Field("playEventOnExit", &Self::playEventOnExit);
    type.Field("eventIndex_Exit", &Self::eventIndex_Exit);
}

void AnimationState_AbilityAnimationEventTrigger::OnStateEnter(Animator& animator, const AnimatorStateInfo&) {
    // The index defaults to -1, which the animator ignores, so switching the flag on is not enough
    // without an index.
    if (playEventOnEnter) Invoke(animator, eventIndex_Enter);
}

void AnimationState_AbilityAnimationEventTrigger::OnStateExit(Animator& animator, const AnimatorStateInfo&) {
    if (playEventOnExit) Invoke(animator, eventIndex_Exit);
}

void AnimationState_AbilityAnimationEventTrigger::Invoke(Animator& animator, int eventIndex) {
    // Kept after the first success; while none is found, the search is repeated at the next event.
    // The relay has to be on the animator's own node.
    if (!_relay) _relay = animator.node().Get<AbilityAnimationEventRelay>();
    if (_relay) _relay->InvokeAbilityAnimationEvent(abilityId, eventIndex);
}

}  // namespace kestrelfall
