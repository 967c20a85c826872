#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class AnimationClip;
class AnimationPlayer;
class Animator;
}  // namespace engine

// A player or animator that is not set is the one on the same node.
namespace kestrelfall {

/// Starts its node's clip some way in, so that copies of a prop do not move in step.
class AnimationTimeModifier : public engine::Component {
public:
    float initialSampleTime = 0.0f;  ///< Seconds.
    bool random = false;             ///< Between the next two instead.
    float timeMin = 0.0f;
    float timeMax = 1.0f;
    bool sampleTimeOnEnable = false;  ///< Not only at its first frame.

    void SampleTime();

    void OnEnable() override;
    void OnFirstFrame() override { SampleTime(); }
};

/// Plays a clip in real time, so also while the game is paused.
class TimeScaleIgnoreAnimationController : public engine::Component {
public:
    engine::Ref<engine::AnimationPlayer> animationTarget;
    engine::Ref<engine::AnimationClip> clip;  ///< Without it, the player's own.

    void OnEnable() override;
    void OnFrame() override;

private:
    double _previousTime = 0.0;
    float _elapsedAnimationTime = 0.0f;
};

class PlayAnimatorOnStart : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    std::string stateName;

    void OnFirstFrame() override;
};

class DestroyObjectOnAnimationEnd : public engine::Component {
public:
    engine::Ref<engine::AnimationPlayer> animationTarget;

    void OnFrame() override;
};

}  // namespace kestrelfall
