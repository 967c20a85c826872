#pragma once

#include <cstdint>
#include <string>

#include "engine/animation/state_behaviour.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// Measures how a node moves, and feeds that to a graph as its sideways and forward speed.
class AnimatorLocomotionController : public engine::Component {
public:
    engine::Ref<engine::Node> target;          ///< Its own node by default.
    engine::Ref<engine::Animator> animator;    ///< The one on its own node by default.
    float velocitySmoothingMultiplier = 6.5f;  ///< Per second.
    float animationMovementSpeedMultiplier = 1.0f;
    float animationMovementSpeedMin = 0.5f;
    float animationMovementSpeedMax = 1.0f;
    std::string param_VelocityX;
    std::string param_VelocityY;
    std::string param_MovementSpeed;

    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    engine::Vec3 _previousPosition{};
    engine::Vec2 _smoothDeltaPosition{};
    engine::Vec2 _velocity{};
};

/// Lets a looping state run for a random number of plays, and then sets a trigger, once.
class AnimatorStateLoopController : public engine::StateBehaviour {
public:
    float loopDurationMin = 0.0f;
    float loopDurationMax = 1.0f;
    std::string transitionTriggerName;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) override;

private:
    std::int32_t _transitionTriggerHash = 0;
    float _targetLoopDuration = 0.0f;
    bool _isExiting = false;
};

}  // namespace kestrelfall
