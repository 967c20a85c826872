/*
 * Turns a bone after the animator has posed it, by easing a stored rotation towards either a look
 * at the target or the animated pose. The constraint does this every late frame, whether active or
 * not; being active only selects the goal and the speed. An activator on a graph state switches it
 * on and off, and finds it through a linker on the animator's node whose id matches its own.
 */
#include "entities/presentation/animation_bone_look_at_constraint.h"

#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace kestrelfall {

ENGINE_TYPE(AnimationBoneLookAtConstraint, engine::Component) {
    using Self = AnimationBoneLookAtConstraint;
    type.Field("_isActive", &Self::_isActive, &Self::setIsActive);
    type.Field("_lookTarget", &Self::lookTarget);
    type.Field("animator", &Self::animator);
    type.Field("targetBone", &Self::targetBone);
    type.Field("targetBoneRotationOffset", &Self::targetBoneRotationOffset);
    type.Field("targetBoneRotationSpeed_Default", &Self::targetBoneRotationSpeed_Default);
    type.Field("targetBoneRotationSpeed_Active", &Self::targetBoneRotationSpeed_Active);
    type.Method("ResetCurrentRotation", &Self::ResetCurrentRotation);
}

void AnimationBoneLookAtConstraint::setIsActive(bool isActive) {
    // Only a change from off to on restarts the easing. Setting true again leaves the rotation in
    // progress alone, and switching off lets the bone ease back from where it is.
    if (!std::exchange(_isActive, isActive) && isActive) ResetCurrentRotation();
}

void AnimationBoneLookAtConstraint::ResetCurrentRotation() {
    if (targetBone) _targetBoneRotation_current = targetBone->rotation();
}

void AnimationBoneLookAtConstraint::OnFirstFrame() {
    if (animator && targetBone) animator->KeepPosed(*targetBone);
    ResetCurrentRotation();
}

void AnimationBoneLookAtConstraint::OnLateFrame() {
    if (!animator || !targetBone) return;
    // This is read before the bone is written below, so it is the goal for an inactive constraint,
    // or for an active one without a target.
    engine::Quat desired = targetBone->rotation();
    float rate = targetBoneRotationSpeed_Default;
    if (_isActive && lookTarget) {
        // The direction runs from this component's node, not from the bone. The offset is
        // multiplied on the right, so it turns about the axes of the look rather than those of the
        // world.
        _targetBoneRotation_lookTarget = engine::LookRotation(lookTarget->position() - node().position()) *
                                         engine::FromEuler(targetBoneRotationOffset);
        desired = _targetBoneRotation_lookTarget;
        rate = targetBoneRotationSpeed_Active;
    }
    // The step is a share of the remaining angle: at a speed of 30 and a frame of 1/60 s it is
    // 0.5, so half of the gap closes in that frame. Easing starts from the stored rotation because
    // the bone itself may have been posed anew since the last write.
    _targetBoneRotation_current =
        engine::Slerp(_targetBoneRotation_current, desired, rate * engine::Clock::deltaTime());
    targetBone->setRotation(_targetBoneRotation_current);
}

ENGINE_TYPE(AnimationBoneLookAtConstraintLinker, engine::Component) {
    type.Field("_id", &AnimationBoneLookAtConstraintLinker::id);
    type.Field("_contraint", &AnimationBoneLookAtConstraintLinker::contraint);
}

ENGINE_TYPE(AnimationBoneLookAtConstraintActivator, engine::StateBehaviour) {
    type.Field("constraintLinkerId", &AnimationBoneLookAtConstraintActivator::constraintLinkerId);
}

void AnimationBoneLookAtConstraintActivator::OnStateEnter(engine::Animator& animator,
                                                          const engine::AnimatorStateInfo&) {
    animator.node().ForEach<AnimationBoneLookAtConstraintLinker>([this](const auto& linker) {
        // The first linker with a matching id and a constraint set wins. The result is kept, so
        // later entries into the state use the same constraint.
        if (!_constraint && linker.id == constraintLinkerId) _constraint = linker.contraint;
    });
    if (_constraint) _constraint->setIsActive(true);
}

void AnimationBoneLookAtConstraintActivator::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&) {
    if (_constraint) _constraint->setIsActive(false);
}

}  // namespace kestrelfall
