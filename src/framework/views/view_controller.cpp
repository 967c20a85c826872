/*
 * Drives a view through its four states with routines. Show and Close check the state, wake the
 * node and start ShowingView or ClosingView, which lock the view while transitions run and poll
 * them frame by frame. Ready and Closed are set before their events are raised, so a listener may
 * close or show the view from inside one, and the code after the event looks at the state again.
 * The handles of the show, the close and the countdown are kept so that a later call can cut them
 * short.
 */
#include "framework/views/view_controller.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "framework/views/view_transition.h"

namespace kestrelfall {

ENGINE_TYPE(ViewController, engine::Component) {
    type.Field("view", &ViewController::view);
    type.Field("hasTransitionIn", &ViewController::hasTransitionIn);
    type.Field("hasTransitionOut", &ViewController::hasTransitionOut);
    type.Field("isViewReadyInitially", &ViewController::isViewReadyInitially);
    type.Field("needToActivateDeactivateView", &ViewController::needToActivateDeactivateView);
    type.Field("interruptibleViewTransition", &ViewController::interruptibleViewTransition);
    type.Field("viewTransitions", &ViewController::viewTransitions);
    type.Field("autoClose", &ViewController::autoClose);
    type.Field("autoCloseDelay", &ViewController::autoCloseDelay);
    type.Field("autoCloseDelayInRealtime", &ViewController::autoCloseDelayInRealtime);
    type.Method("Show", &ViewController::Show);
    type.Method("Close", &ViewController::Close);
    type.Method("ShowImmediately", &ViewController::ShowImmediately);
    type.Method("CloseImmediately", &ViewController::CloseImmediately);
}

// A view that starts ready gets only the state: no ready event is raised and no countdown to an
// automatic close begins.
void ViewController::OnCreate() {
    if (!isViewReadyInitially) return;
    _viewState = ViewState::Ready;
    if (!_isInitialized) Initialize();
}

void ViewController::Initialize() {
    _isInitialized = true;
    node().ForEach<ViewTransition>([this](ViewTransition& transition) { viewTransitions.emplace_back(transition); });
    // Empty entries must go before the loop below, which dereferences each one without a test.
    std::erase(viewTransitions, static_cast<ViewTransition*>(nullptr));
    for (const auto& transition : viewTransitions) transition->Initialize(*this);
}

void ViewController::setIsLocked(bool isLocked) {
    // Tells subclasses only about real changes: locking a locked view does nothing.
    if (std::exchange(_isLocked, isLocked) != isLocked) OnViewLockStateChanged();
}

bool ViewController::CanShowView() const {
    return _viewState == ViewState::Closed ||
           (interruptibleViewTransition && _viewState == ViewState::TransitioningClosed);
}

bool ViewController::CanCloseView() const {
    return _viewState == ViewState::Ready ||
           (interruptibleViewTransition && _viewState == ViewState::TransitioningReady);
}

void ViewController::Wake() {
    node().SetActive(true);
    // A view that started ready has been initialised already; a second run would add its node's
    // transitions again.
    if (!_isInitialized) Initialize();
}

void ViewController::Show() {
    if (!CanShowView()) return;
    Wake();
    if (_viewState == ViewState::TransitioningClosed) StopClosingView();
    _showing.Stop();  // One without transitions still reads as closed while it waits for its content.
    // A listener may have started another in the meantime, whose handle must not be lost.
    if (const engine::RoutineHandle started = Start(ShowingView())) _showing = started;
}

void ViewController::Close() {
    if (!CanCloseView()) return;
    Wake();
    if (_viewState == ViewState::TransitioningReady) StopShowingView();
    // Ends a countdown that is still running. Otherwise, with a delay of 1 s, an interruptible
    // view closed after 0.4 s and shown again at 0.9 s could be cut off at 1 s, in the middle of
    // its transition.
    _autoClosing.Stop();
    if (const engine::RoutineHandle started = Start(ClosingView())) _closing = started;
}

void ViewController::ShowImmediately() {
    ActivateView();
    _viewState = ViewState::Ready;
    OnViewReady();
}

// There is no state check, so a view that is already closed raises its closed event again.
void ViewController::CloseImmediately() {
    if (_showing) StopShowingView();
    if (_closing) StopClosingView();
    _autoClosing.Stop();
    for (const auto& transition : viewTransitions) {
        // No closing transition has moved the targets away from their shown pose, so the next show
        // must reset them first.
        if (transition) transition->shouldResetTransitionBeforeReady = true;
    }
    FinishClosing();
}

engine::Routine ViewController::ShowingView() {
    OnViewStartShowing();
    ActivateView();
    if (hasTransitionIn) {
        _viewState = ViewState::TransitioningReady;
        setIsLocked(true);
        co_await TransitioningViewReady();
        OnViewTransitionInCompleted();
        // Input returns before the wait for content, during which the state still reads
        // TransitioningReady.
        setIsLocked(false);
    }
    while (!CanSetReadyOnTransitionCompleted()) co_await engine::NextFrame();
    _viewState = ViewState::Ready;
    OnViewReady();
}

// Without a closing transition the state stays Ready through the start notification and then goes
// straight to Closed.
engine::Routine ViewController::ClosingView() {
    OnViewStartClosing();
    if (hasTransitionOut) {
        _viewState = ViewState::TransitioningClosed;
        setIsLocked(true);
        co_await TransitioningViewClosed();
        OnViewTransitionOutCompleted();
        setIsLocked(false);
    }
    FinishClosing();
}

void ViewController::FinishClosing() {
    _viewState = ViewState::Closed;
    OnViewClosed();
    // A listener may have called Show. If the state is now TransitioningReady, for example,
    // deactivating would hide a view that is just coming in.
    const bool wasShownAgain = _viewState != ViewState::Closed;
    if (!wasShownAgain) DeactivateView();
}

engine::Routine ViewController::TransitioningViewReady() {
    for (const auto& transition : viewTransitions) {
        if (!transition) continue;
        // With no closing transition the targets are still in their shown pose, and there would be
        // nothing to animate.
        if (!hasTransitionOut) transition->shouldResetTransitionBeforeReady = true;
        transition->StartTransitionViewReady();
    }
    co_await WaitForTransitions();
}

engine::Routine ViewController::TransitioningViewClosed() {
    for (const auto& transition : viewTransitions) {
        if (transition) transition->StartTransitionViewClosed();
    }
    co_await WaitForTransitions();
}

// Waits a frame after each look, including the last, so even an empty list takes one frame.
engine::Routine ViewController::WaitForTransitions() {
    for (bool isAnyPlaying = true; isAnyPlaying;) {
        isAnyPlaying = std::ranges::any_of(viewTransitions, [](auto& each) { return each && each->isTransitioning(); });
        co_await engine::NextFrame();
    }
}

// The stopped routine can no longer unlock the view, so that is done here. The state is left as it
// was; Close and CloseImmediately move it on afterwards.
void ViewController::StopShowingView() {
    _showing.Stop();
    StopViewTransitions();
    setIsLocked(false);
}

void ViewController::StopClosingView() {
    _closing.Stop();
    StopViewTransitions();
    setIsLocked(false);
}

void ViewController::StopViewTransitions() {
    for (const auto& transition : viewTransitions) {
        if (transition) transition->StopTransition();
    }
}

void ViewController::ActivateView() {
    if (needToActivateDeactivateView && view) view->SetActive(true);
}

void ViewController::DeactivateView() {
    if (needToActivateDeactivateView && view) view->SetActive(false);
}

void ViewController::OnViewReady() {
    ViewReadyEvent.Raise();
    // A listener may have closed the view during the event, and then no countdown must start.
    if (!autoClose || _viewState != ViewState::Ready) return;
    _autoClosing.Stop();
    _autoClosing = Start(AutoClose(autoCloseDelay, autoCloseDelayInRealtime));
}

engine::Routine ViewController::AutoClose(float delay, bool delayInRealtime) {
    co_await (delayInRealtime ? engine::RealSeconds(delay) : engine::Seconds(delay));
    // Goes through the virtual Close, so overrides take part, and nothing happens if the view
    // cannot close at that moment.
    Close();
}

namespace {

/// The waiter belongs to someone else and may outlive the view; then the wait is over too.
engine::Routine WaitForState(engine::Ref<ViewController> controller, ViewState state) {
    while (controller && controller->viewState() != state) co_await engine::NextFrame();
}

}  // namespace

// Both waits return without losing a frame if the state already matches. They look once a frame,
// so a state that comes and goes between two looks is missed.
engine::Routine ViewController::WaitForReady() { return WaitForState(this, ViewState::Ready); }
engine::Routine ViewController::WaitForClosed() { return WaitForState(this, ViewState::Closed); }

}  // namespace kestrelfall
