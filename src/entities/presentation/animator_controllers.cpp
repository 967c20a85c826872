/*
 * Drives animator parameters from two sides. The locomotion controller turns the target's change
 * of position per late frame into a smoothed planar velocity and a clamped speed, and so needs no
 * physics body or movement controller. The loop controller sits on a graph state, draws a play
 * count on entry and sets a trigger once the state has played longer than that.
 */
#include "entities/presentation/animator_controllers.h"

#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace kestrelfall {

ENGINE_TYPE(AnimatorLocomotionController, engine::Component) {
    using Self = AnimatorLocomotionController;
    type.Field("target", &Self::target);
    type.Field("animator", &Self::animator);
    type.Field("velocitySmoothingMultiplier", &Self::velocitySmoothingMultiplier);
    type.Field("animationMovementSpeedMultiplier", &Self::animationMovementSpeedMultiplier);
    type.Field("animationMovementSpeedMin", &Self::animationMovementSpeedMin);
    type.Field("animationMovementSpeedMax", &Self::animationMovementSpeedMax);
    type.Field("param_VelocityX", &Self::param_VelocityX);
    type.Field("param_VelocityY", &Self::param_VelocityY);
    type.Field("param_MovementSpeed", &Self::param_MovementSpeed);
}

void AnimatorLocomotionController::OnFirstFrame() {
    if (!target) target = node();
    if (!animator) animator = node().Get<engine::Animator>();
}

void AnimatorLocomotionController::OnLateFrame() {
    constexpr float kShortestMeasurableFrame = 0.00001f;
    if (!target || !animator) return;

    const float deltaTime = engine::Clock::deltaTime();
    const engine::Vec3 delta = target->position() - std::exchange(_previousPosition, target->position());
    // Projecting on the target's right and forward axes drops movement along its up axis: for a
    // target facing +z, a move of (0, 0.2, 0.1) becomes (0, 0.1).
    const engine::Vec2 planarDelta(engine::Dot(delta, target->right()), engine::Dot(delta, target->forward()));
    // It is the displacement that is smoothed, not the velocity. With the default 6.5 and a frame
    // of 1/60 s, about 11% of the gap closes per frame.
    _smoothDeltaPosition = engine::Lerp(_smoothDeltaPosition, planarDelta, deltaTime * velocitySmoothingMultiplier);
    // A paused or nearly empty frame keeps the previous velocity, since dividing by a time of 0
    // would send infinities or NaN to the graph.
    if (deltaTime > kShortestMeasurableFrame) _velocity = _smoothDeltaPosition / deltaTime;

    const float speed = engine::Length(_velocity) * animationMovementSpeedMultiplier;
    animator->SetFloat(param_VelocityX, _velocity.x);
    animator->SetFloat(param_VelocityY, _velocity.y);
    // The lower bound holds at rest too, so a still target reports 0.5 by default. The two
    // velocity parameters are neither scaled nor clamped.
    animator->SetFloat(param_MovementSpeed, engine::Clamp(speed, animationMovementSpeedMin, animationMovementSpeedMax));
}

ENGINE_TYPE(AnimatorStateLoopController, engine::StateBehaviour) {
    type.Field("loopDurationMin", &AnimatorStateLoopController::loopDurationMin);
    type.Field("loopDurationMax", &AnimatorStateLoopController::loopDurationMax);
    type.Field("transitionTriggerName", &AnimatorStateLoopController::transitionTriggerName);
}

void AnimatorStateLoopController::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&) {
    _isExiting = false;
    _transitionTriggerHash = engine::NameHash(transitionTriggerName);
    _targetLoopDuration = engine::Random::game().Range(loopDurationMin, loopDurationMax);
    // A trigger left set from before would otherwise make the graph leave the state at once, ahead
    // of the drawn duration.
    animator.ResetTrigger(_transitionTriggerHash);
}

void AnimatorStateLoopController::OnStateUpdate(engine::Animator& animator,
                                                const engine::AnimatorStateInfo& stateInfo) {
    // Normalized time counts plays, with the fraction as progress through the current one: a
    // target of 2.5 fires halfway through the third play.
    if (_isExiting || stateInfo.normalizedTime <= _targetLoopDuration) return;
    // Updates can go on while the graph blends out of the state, and the flag keeps them from
    // setting the trigger again.
    _isExiting = true;
    animator.SetTrigger(_transitionTriggerHash);
}

}  // namespace kestrelfall
