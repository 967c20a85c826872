#pragma once

#include "engine/animation/tween.h"
#include "framework/views/view_transition.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

namespace kestrelfall {

/// Moves one property of one target, from wherever it is. The pose that it finds when it is initialised is the shown
/// one.
class TweenViewTransition : public ViewTransition {
public:
    float transitionReadyDuration = 0.5f;  ///< Seconds.
    engine::Ease transitionReadyEaseType = engine::Ease::Linear;
    float transitionClosedDuration = 0.5f;
    engine::Ease transitionClosedEaseType = engine::Ease::Linear;
    engine::TweenPhase updateType = engine::TweenPhase::Normal;
    bool isIndependentUpdate = false;  ///< Runs on unscaled time.

    void StopTransition() override;

protected:
    virtual engine::Tween TweenIn(float duration) = 0;
    virtual engine::Tween TweenOut(float duration) = 0;

private:
    engine::Routine TransitioningViewReady() override;
    engine::Routine TransitioningViewClosed() override;
    engine::Wait Follow(engine::Tween tween, engine::Ease ease);

    engine::Tween _tween;
};

class FadeCanvasTransition : public TweenViewTransition {
public:
    engine::Ref<engine::CanvasGroup> fadeTarget;

private:
    void ResetTransition() override;
    engine::Tween TweenIn(float duration) override { return FadeTo(1.0f, duration); }
    engine::Tween TweenOut(float duration) override { return FadeTo(0.0f, duration); }
    engine::Tween FadeTo(float alpha, float duration);
};

class FadeViewTransition : public TweenViewTransition {
public:
    engine::Ref<engine::Image> fadeTarget;

    void Initialize(ViewController& viewController) override;

private:
    void ResetTransition() override;
    engine::Tween TweenIn(float duration) override { return FadeTo(_initialTargetColor, duration); }
    engine::Tween TweenOut(float duration) override;
    engine::Tween FadeTo(engine::Color color, float duration);

    engine::Color _initialTargetColor;
};

/// The base of the transitions that move a node.
class NodeViewTransition : public TweenViewTransition {
public:
    engine::Ref<engine::Node> target;  ///< The view by default.

    void Initialize(ViewController& viewController) override;

protected:
    virtual engine::Vec3 Read() const = 0;
    engine::Vec3 initial() const { return _initial; }

private:
    engine::Vec3 _initial;
};

/// A widget slides by its offset, so that it keeps to its anchor when the screen changes size.
class SlideViewTransition : public NodeViewTransition {
public:
    engine::Vec3 viewReadyPositionOffset;   ///< Where it comes from.
    engine::Vec3 viewClosedPositionOffset;  ///< Where it goes.

private:
    engine::Vec3 Read() const override;
    void Write(engine::Vec3 position);
    void ResetTransition() override { Write(initial() + viewReadyPositionOffset); }
    engine::Tween TweenIn(float duration) override { return SlideTo(initial(), duration); }
    engine::Tween TweenOut(float duration) override { return SlideTo(initial() + viewClosedPositionOffset, duration); }
    engine::Tween SlideTo(engine::Vec3 position, float duration);
};

class ScaleViewTransition : public NodeViewTransition {
public:
    engine::Vec3 viewReadyScale;   ///< What it grows from.
    engine::Vec3 viewClosedScale;  ///< What it shrinks to.

private:
    engine::Vec3 Read() const override;
    void ResetTransition() override;
    engine::Tween TweenIn(float duration) override;
    engine::Tween TweenOut(float duration) override;
};

class RotateViewTransition : public NodeViewTransition {
public:
    engine::Vec3 viewReadyAnglesOffset;  ///< Degrees.
    engine::Vec3 viewClosedAnglesOffset;

private:
    engine::Vec3 Read() const override;
    void ResetTransition() override;
    engine::Tween TweenIn(float duration) override;
    engine::Tween TweenOut(float duration) override;
};

}  // namespace kestrelfall
