/*
 * Plays the show and close animations of views, using tweens, animation clips or the states of an
 * animator. Each transition is a coroutine that starts its playback and then checks once a frame
 * whether it has ended, so whoever waits for the routine waits for the animation. The tween kind
 * can also rewind and pause its animations, and its close asks for a reset before the next show.
 */
#include "framework/views/animated_view_transitions.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_player.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween_animation.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(TweenAnimationTransition, ViewTransition) {
    type.Field("tweenAnimation_Ready", &TweenAnimationTransition::tweenAnimation_Ready);
    type.Field("tweenAnimation_Close", &TweenAnimationTransition::tweenAnimation_Close);
}

ENGINE_TYPE(AnimationViewTransition, ViewTransition) {
    type.Field("viewAnimation", &AnimationViewTransition::viewAnimation);
    type.Field("viewReadyClip", &AnimationViewTransition::viewReadyClip);
    type.Field("viewClosedClip", &AnimationViewTransition::viewClosedClip);
}

ENGINE_TYPE(AnimatorViewTransition, ViewTransition) {
    type.Field("animator", &AnimatorViewTransition::animator);
    type.Field("readyStateName", &AnimatorViewTransition::readyStateName);
    type.Field("closeStateName", &AnimatorViewTransition::closeStateName);
    type.Field("crossFadeDuration", &AnimatorViewTransition::crossFadeDuration);
}

void TweenAnimationTransition::ResetTransition() {
    // The closing one first: where both move the same property, the start of the show must win.
    for (const auto& animation : {tweenAnimation_Close, tweenAnimation_Ready}) {
        if (animation) animation->Rewind();
    }
}

void TweenAnimationTransition::StopTransition() {
    ViewTransition::StopTransition();
    for (const auto& animation : {tweenAnimation_Ready, tweenAnimation_Close}) {
        if (animation) animation->Pause();
    }
}

engine::Routine TweenAnimationTransition::TransitioningViewReady() {
    ResetTransitionBeforeReady();
    tweenAnimation_Ready->PlayForward();
    while (tweenAnimation_Ready->isPlaying()) co_await engine::NextFrame();
}

engine::Routine TweenAnimationTransition::TransitioningViewClosed() {
    ResetTransitionBeforeReady();
    const bool isReverse = tweenAnimation_Close == tweenAnimation_Ready;
    isReverse ? tweenAnimation_Close->PlayBackwards() : tweenAnimation_Close->PlayForward();
    while (tweenAnimation_Close->isPlaying()) co_await engine::NextFrame();
    // Set only once the loop has run out, so a close that is dropped halfway does not get here.
    shouldResetTransitionBeforeReady = true;
}

// The handle is taken by value because the routine outlives the call that started it, and a
// reference to the caller's argument could dangle after the first wait.
engine::Routine AnimationViewTransition::PlayClip(engine::Ref<engine::AnimationClip> clip) {
    viewAnimation->Play(*clip);
    while (viewAnimation->isPlaying()) co_await engine::NextFrame();
}

engine::Routine AnimatorViewTransition::StartTransition(std::string stateName) {
    if (stateName.empty()) co_return;
    crossFadeDuration > 0.0f ? animator->CrossFade(stateName, crossFadeDuration) : animator->Play(stateName);
    // A request made after this frame's animation step is taken up only after the next frame's routines.
    co_await engine::NextFrame();
    // Without these two waits the loop could read the state that was playing before, whose time
    // may already be 1 or more, and end at once.
    co_await engine::EndOfFrame();
    while (animator->CurrentState().normalizedTime < 1.0f) co_await engine::NextFrame();
}

}  // namespace kestrelfall
