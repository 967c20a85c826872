/*
 * Runs a view's show and close animations as routines, one at a time: starting either first stops
 * the one held in `_playing`. Both starts go through `Play`, which raises the transitioning flag
 * around the subclass's animation. The jump to the start pose is a separate call, which neither
 * start makes.
 */
#include "framework/views/view_transition.h"

#include "engine/core/registry.h"
#include "framework/views/view_controller.h"

namespace kestrelfall {

ENGINE_TYPE(ViewTransition, engine::Component) {
    type.Method("SetResetTransitionBeforeReady", [](ViewTransition& transition, bool shouldReset) {
        transition.shouldResetTransitionBeforeReady = shouldReset;
    });
    type.Method("ResetTransitionBeforeReady", &ViewTransition::ResetTransitionBeforeReady);
    type.Method("StartTransitionViewReady", &ViewTransition::StartTransitionViewReady);
    type.Method("StartTransitionViewClosed", &ViewTransition::StartTransitionViewClosed);
}

ViewController* ViewTransition::viewController() const { return _viewController.get(); }

void ViewTransition::Initialize(ViewController& viewController) {
    _viewController = viewController;
    shouldResetTransitionBeforeReady = true;
}

void ViewTransition::StartTransitionViewReady() {
    if (_playing) StopTransition();
    _playing = Start(Play(TransitioningViewReady()));
}

void ViewTransition::StartTransitionViewClosed() {
    if (_playing) StopTransition();
    _playing = Start(Play(TransitioningViewClosed()));
}

engine::Routine ViewTransition::Play(engine::Routine animation) {
    _isTransitioning = true;
    co_await std::move(animation);
    _isTransitioning = false;
}

void ViewTransition::StopTransition() { _playing.Stop(); }

void ViewTransition::ResetTransitionBeforeReady() {
    // The flag is lowered as it is read, so a second call does nothing until `Initialize` or an
    // outside write raises it again.
    if (std::exchange(shouldResetTransitionBeforeReady, false)) ResetTransition();
}

}  // namespace kestrelfall
