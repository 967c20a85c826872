#pragma once

#include <string>

#include "framework/views/view_transition.h"

namespace engine {
class AnimationClip;
class AnimationPlayer;
class Animator;
class TweenAnimation;
}  // namespace engine

namespace kestrelfall {

class TweenAnimationTransition : public ViewTransition {
public:
    engine::Ref<engine::TweenAnimation> tweenAnimation_Ready;
    engine::Ref<engine::TweenAnimation> tweenAnimation_Close;  ///< If it is the same one, that plays backwards.

    void StopTransition() override;

private:
    void ResetTransition() override;
    engine::Routine TransitioningViewReady() override;
    engine::Routine TransitioningViewClosed() override;
};

class AnimationViewTransition : public ViewTransition {
public:
    engine::Ref<engine::AnimationPlayer> viewAnimation;
    engine::Ref<engine::AnimationClip> viewReadyClip;
    engine::Ref<engine::AnimationClip> viewClosedClip;

private:
    engine::Routine TransitioningViewReady() override { return PlayClip(viewReadyClip); }
    engine::Routine TransitioningViewClosed() override { return PlayClip(viewClosedClip); }
    engine::Routine PlayClip(engine::Ref<engine::AnimationClip> clip);
};

/// Plays a state of the first layer through once. An empty name plays nothing.
class AnimatorViewTransition : public ViewTransition {
public:
    engine::Ref<engine::Animator> animator;
    std::string readyStateName;
    std::string closeStateName;
    float crossFadeDuration = 0.0f;  ///< A fraction of the state's length.

private:
    engine::Routine TransitioningViewReady() override { return StartTransition(readyStateName); }
    engine::Routine TransitioningViewClosed() override { return StartTransition(closeStateName); }
    engine::Routine StartTransition(std::string stateName);
};

}  // namespace kestrelfall
