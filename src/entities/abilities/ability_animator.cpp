/*
 * Asks the animation controller for the states of an ability, and raises the numbered callbacks
 * that keyframes refer to. `Initialize` has to supply the controller first, since state changes
 * are skipped without it. The melee kind moves along a chain of states and tells the movement
 * controller each frame whether an attack is playing. The skill kind asks for a single state, and
 * reports separately whether that state is requested and whether it is playing.
 */
#include "entities/abilities/ability_animator.h"

#include "engine/animation/animator.h"
#include "entities/motion/character_movement_controller.h"
#include "entities/presentation/entity_animation_controller.h"

namespace kestrelfall {

ENGINE_TYPE(AbilityAnimator, engine::Component) {
    type.Field("animationEvents", &AbilityAnimator::animationEvents);
    type.Method("InvokeAbilityAnimationEvent", &AbilityAnimator::InvokeAbilityAnimationEvent);
}

void AbilityAnimator::Initialize(CharacterAnimationController& controller) { animationController = controller; }

void AbilityAnimator::InvokeAbilityAnimationEvent(int eventIndex) {
    // `std::ssize` is signed, so the comparison with an int holds for negative values as well.
    // With three callbacks, 0 to 2 are raised, while -1 and 3 do nothing.
    if (eventIndex >= 0 && eventIndex < std::ssize(animationEvents)) animationEvents[eventIndex].Raise();
}

ENGINE_TYPE(AbilityAnimator_MeleeAttack, AbilityAnimator) {
    type.Field("attackStateLayer", &AbilityAnimator_MeleeAttack::attackStateLayer);
    type.Field("initialAttackStateId", &AbilityAnimator_MeleeAttack::initialAttackStateId);
    type.Field("initialAttackStateId_Aimed", &AbilityAnimator_MeleeAttack::initialAttackStateId_Aimed);
    type.Field("attackStateTag", &AbilityAnimator_MeleeAttack::attackStateTag);
}

void AbilityAnimator_MeleeAttack::Initialize(CharacterAnimationController& controller) {
    AbilityAnimator::Initialize(controller);
    // If the movement controller stays unset, `OnFrame` returns at its first check and
    // `isInAttackState()` keeps its last value, false at the start.
    if (const GameEntity* entity = controller.entity()) {
        _characterMovementController = entity->movementController.As<CharacterMovementController>();
    }
    // Hashed here because `OnFrame` compares it each frame; a later change to `attackStateTag`
    // needs another `Initialize` to count.
    _attackStateTagHash = engine::NameHash(attackStateTag);
}

void AbilityAnimator_MeleeAttack::OnFrame() {
    if (!animationController || !animationController->animator() || !_characterMovementController) return;
    // Read from the animator, not from the state last requested, so the flag follows what is
    // really playing.
    _isInAttackState = animationController->animator()->CurrentState(attackStateLayer).IsTag(_attackStateTagHash);
    _characterMovementController->isInAttackState = _isInAttackState;
}

void AbilityAnimator_MeleeAttack::StartAttack(bool isAiming) {
    // The opening hit takes the same path as a follow-up, so it also clears a request left over
    // from an earlier chain.
    ContinueNextHit(isAiming ? initialAttackStateId_Aimed : initialAttackStateId);
}

void AbilityAnimator_MeleeAttack::ContinueNextHit(int stateId) {
    if (animationController) animationController->ChangeState(stateId, attackStateLayer);
    // Uses up the request, so one press gives one hit. If it stayed set, the next state would
    // chain on by itself as soon as its time came.
    canContinueNextHit = false;
}

ENGINE_TYPE(AbilityAnimator_TriggerSkill, AbilityAnimator) {
    using Self = AbilityAnimator_TriggerSkill;
    type.Field("triggeredEvent", &Self::triggeredEvent);
    type.Field("skillAnimationLayer", &Self::skillAnimationLayer);
    type.Field("skillAnimationStateId", &Self::skillAnimationStateId);
    type.Field("skillAnimationStateName", &Self::skillAnimationStateName);
    type.Field("skillAnimationTagName", &Self::skillAnimationTagName);
    type.Field("playImmediate", &Self::playImmediate);
    type.Method("TriggerAnimation", &Self::TriggerAnimation);
}

void AbilityAnimator_TriggerSkill::OnCreate() {
    // A name left empty keeps `kNoHash`, which makes `IsPlayingAnimation` skip that test.
    if (!skillAnimationStateName.empty()) _skillAnimationStateNameHash = engine::NameHash(skillAnimationStateName);
    if (!skillAnimationTagName.empty()) _skillAnimationTagNameHash = engine::NameHash(skillAnimationTagName);
}

void AbilityAnimator_TriggerSkill::TriggerAnimation() {
    if (animationController) {
        animationController->ChangeState(skillAnimationStateId, skillAnimationLayer);
        // `ChangeState` goes by the id but this goes by the hash of the state's name, so the two
        // fields must describe the same state.
        if (playImmediate) animationController->PlayImmediate(_skillAnimationStateNameHash, skillAnimationLayer);
    }
    // Raised even without an animation controller, so listeners do not depend on the animation.
    triggeredEvent.Raise();
}

bool AbilityAnimator_TriggerSkill::WillPlayAnimation() const {
    return animationController && animationController->GetCurrentState(skillAnimationLayer) == skillAnimationStateId;
}

bool AbilityAnimator_TriggerSkill::IsPlayingAnimation() const {
    if (!animationController || !animationController->animator()) return false;
    const engine::AnimatorStateInfo state = animationController->animator()->CurrentState(skillAnimationLayer);
    // Either match is enough. The tag lets several states count as the same skill.
    return (_skillAnimationStateNameHash != kNoHash && state.IsName(_skillAnimationStateNameHash)) ||
           (_skillAnimationTagNameHash != kNoHash && state.IsTag(_skillAnimationTagNameHash));
}

}  // namespace kestrelfall
