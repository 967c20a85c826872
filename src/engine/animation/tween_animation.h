#pragma once

#include <optional>
#include <string>

#include "engine/animation/animated_property.h"
#include "engine/animation/tween.h"
#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace engine {

/// A tween that a designer sets up: it moves one property of a node.
class TweenAnimation : public Component {
public:
    Ref<Node> target;                ///< Its own node by default.
    std::string property = "scale";  ///< See `AnimatedProperty`.
    /// A missing end is the property's value at creation. Position, rotation and scale are relative to that value.
    std::optional<AnimatedValue> from;
    std::optional<AnimatedValue> to;
    float duration = 0.5f;  ///< Seconds for one loop.
    float delay = 0.0f;     ///< Read anew each time it is told to play.
    Ease ease = Ease::OutQuad;
    int loops = 1;  ///< -1 for ever.
    LoopType loopType = LoopType::Restart;
    bool isUnscaled = false;
    bool playOnEnable = true;  ///< Restarts it each time the component is enabled.
    BoundEvent<> completedEvent;

    /// Empty until the component is created or first told to do something.
    Tween tween() const { return _tween; }
    bool isPlaying() const { return _tween.isPlaying(); }

    void Play();
    void PlayForward();
    void PlayBackwards();
    void Pause();
    void Rewind();
    void Restart();

    /// Puts the property at its start value.
    void OnCreate() override;
    void OnEnable() override;

private:
    Tween Prepared();

    Tween _tween;
};

}  // namespace engine
