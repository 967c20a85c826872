/*
 * Animates a view in and out with tweens. `TweenViewTransition` runs the course: it prepares the
 * target, starts the tween that the subclass supplies, and waits for it to complete. The running
 * tween is kept in `_tween`, where `StopTransition` can reach it. `NodeViewTransition` records how
 * its target stood at `Initialize`, and the scaling and rotating transitions return to that when
 * the view opens.
 */
#include "framework/views/tween_view_transitions.h"

#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "framework/views/view_controller.h"

namespace kestrelfall {

using engine::Tween;
using engine::Vec3;
namespace tweens = engine::tweens;

namespace {

/// `value` is a member of `owner`.
template <class T>
Tween TweenMember(const engine::Tracked& owner, T& value, T end, float duration) {
    // Both functions keep a reference to `value`, so a local variable would leave them dangling.
    return tweens::To(owner, [&value] { return value; }, [&value](T next) { value = next; }, end, duration);
}

}  // namespace

ENGINE_TYPE(TweenViewTransition, ViewTransition) {
    type.Field("transitionReadyDuration", &TweenViewTransition::transitionReadyDuration);
    type.Field("transitionReadyEaseType", &TweenViewTransition::transitionReadyEaseType);
    type.Field("transitionClosedDuration", &TweenViewTransition::transitionClosedDuration);
    type.Field("transitionClosedEaseType", &TweenViewTransition::transitionClosedEaseType);
    type.Field("updateType", &TweenViewTransition::updateType);
    type.Field("isIndependentUpdate", &TweenViewTransition::isIndependentUpdate);
}

ENGINE_TYPE(FadeCanvasTransition, TweenViewTransition) { type.Field("fadeTarget", &FadeCanvasTransition::fadeTarget); }
ENGINE_TYPE(FadeViewTransition, TweenViewTransition) { type.Field("fadeTarget", &FadeViewTransition::fadeTarget); }
ENGINE_TYPE(NodeViewTransition, TweenViewTransition) { type.Field("target", &NodeViewTransition::target); }

ENGINE_TYPE(SlideViewTransition, NodeViewTransition) {
    type.Field("viewReadyPositionOffset", &SlideViewTransition::viewReadyPositionOffset);
    type.Field("viewClosedPositionOffset", &SlideViewTransition::viewClosedPositionOffset);
}

ENGINE_TYPE(ScaleViewTransition, NodeViewTransition) {
    type.Field("viewReadyScale", &ScaleViewTransition::viewReadyScale);
    type.Field("viewClosedScale", &ScaleViewTransition::viewClosedScale);
}

ENGINE_TYPE(RotateViewTransition, NodeViewTransition) {
    type.Field("viewReadyAnglesOffset", &RotateViewTransition::viewReadyAnglesOffset);
    type.Field("viewClosedAnglesOffset", &RotateViewTransition::viewClosedAnglesOffset);
}

engine::Routine TweenViewTransition::TransitioningViewReady() {
    ResetTransitionBeforeReady();
    co_await Follow(TweenIn(transitionReadyDuration), transitionReadyEaseType);
}

engine::Routine TweenViewTransition::TransitioningViewClosed() {
    co_await Follow(TweenOut(transitionClosedDuration), transitionClosedEaseType);
    // Set only after the wait for the closing tween, so that the next opening starts from the
    // reset look.
    shouldResetTransitionBeforeReady = true;
}

// The one place where easing, update phase and time scale are applied, so subclasses return a
// plain tween. It is stored before the wait begins, because it may be stopped at any point of it.
engine::Wait TweenViewTransition::Follow(Tween tween, engine::Ease ease) {
    _tween = tween.SetEase(ease).SetPhase(updateType).SetUnscaled(isIndependentUpdate);
    return _tween.Completion();
}

void TweenViewTransition::StopTransition() {
    ViewTransition::StopTransition();
    // The tween runs apart from the routine that waits for it, and would otherwise go on changing
    // the target.
    _tween.Kill();
}

void FadeCanvasTransition::ResetTransition() { fadeTarget->alpha = 0.0f; }

// Starts from the alpha of the moment: a fade out that begins halfway through a fade in, at 0.4,
// goes on from 0.4 without a jump.
Tween FadeCanvasTransition::FadeTo(float alpha, float duration) {
    return TweenMember(*fadeTarget, fadeTarget->alpha, alpha, duration);
}

void FadeViewTransition::Initialize(ViewController& viewController) {
    ViewTransition::Initialize(viewController);
    // Must be read before the first reset, which sets the alpha to 0. An image with an alpha of
    // 0.8 would otherwise lose that value.
    _initialTargetColor = fadeTarget->color;
}

void FadeViewTransition::ResetTransition() { fadeTarget->color.a = 0.0f; }
// The whole colour is tweened, but the end differs from the present colour only in its alpha, so
// the tint stays.
Tween FadeViewTransition::TweenOut(float duration) { return FadeTo(fadeTarget->color.WithAlpha(0.0f), duration); }

Tween FadeViewTransition::FadeTo(engine::Color color, float duration) {
    return TweenMember(*fadeTarget, fadeTarget->color, color, duration);
}

void NodeViewTransition::Initialize(ViewController& viewController) {
    ViewTransition::Initialize(viewController);
    // The default must be in place before `Read`, which uses the target. What `_initial` holds
    // depends on the subclass: a position, a scale or angles. Calling this while the target is
    // displaced would record the displaced values as its resting ones.
    if (!target) target = viewController.view;
    _initial = Read();
}

// For a widget, x and y come from its offset and only z from the local position, so `Write` has to
// set both.
Vec3 SlideViewTransition::Read() const {
    const engine::Widget* widget = target->Get<engine::Widget>();
    return widget ? Vec3(widget->offset(), target->localPosition().z) : target->localPosition();
}

void SlideViewTransition::Write(Vec3 position) {
    // The slide's tween belongs to this component and not to the target, so it may still run when
    // the target is gone.
    if (!target) return;
    target->setLocalPosition(position);
    // Comes after the local position so that the offset has the last word on where the widget
    // stands.
    if (auto* widget = target->Get<engine::Widget>()) widget->setOffset(position);
}

Tween SlideViewTransition::SlideTo(Vec3 position, float duration) {
    // Read once and captured by value, so the starting point stays fixed while `Write` moves the
    // target. `position` is where the slide ends, not a distance.
    const Vec3 start = Read();
    return tweens::To(*this, [start] { return start; }, [this](Vec3 next) { Write(next); }, position, duration);
}

Vec3 ScaleViewTransition::Read() const { return target->localScale(); }
// The scales in the data are absolute, not factors of the initial one. With an initial scale of 1,
// a ready scale of 0.5 and a closed scale of 0, the view grows from 0.5 to 1 and later shrinks to
// 0.
void ScaleViewTransition::ResetTransition() { target->setLocalScale(viewReadyScale); }
Tween ScaleViewTransition::TweenIn(float duration) { return tweens::Scale(*target, initial(), duration); }
Tween ScaleViewTransition::TweenOut(float duration) { return tweens::Scale(*target, viewClosedScale, duration); }

// Kept as angles so that the offsets can be added to them; the sum is turned back into a rotation
// for the target.
Vec3 RotateViewTransition::Read() const { return engine::ToEuler(target->localRotation()); }

void RotateViewTransition::ResetTransition() {
    // With an initial angle of 10 and an offset of 90, the view starts at 100 and `TweenIn` turns
    // it back to 10.
    target->setLocalRotation(engine::FromEuler(initial() + viewReadyAnglesOffset));
}

Tween RotateViewTransition::TweenIn(float duration) {
    return tweens::LocalRotate(*target, engine::FromEuler(initial()), duration);
}

Tween RotateViewTransition::TweenOut(float duration) {
    // Counted from the initial angles and not from the present ones, so closing a view that is
    // still turning in ends at the same rotation.
    return tweens::LocalRotate(*target, engine::FromEuler(initial() + viewClosedAnglesOffset), duration);
}

}  // namespace kestrelfall
