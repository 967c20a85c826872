#pragma once

#include <vector>

#include "engine/core/enum.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class ViewTransition;

enum class ViewState { Ready, Closed, TransitioningReady, TransitioningClosed };
ENGINE_ENUM(ViewState, Ready, Closed, TransitioningReady, TransitioningClosed)

/// The base of every screen, panel and dialog. Showing and closing play all its transitions at once, with the view
/// locked meanwhile. Without transitions, both are over when the call returns.
class ViewController : public engine::Component {
public:
    engine::Event<> ViewStartShowingEvent;
    engine::Event<> ViewReadyEvent;
    engine::Event<> ViewStartClosingEvent;
    engine::Event<> ViewClosedEvent;

    engine::Ref<engine::Node>
        view;  ///< The top of what is seen; active from the start of a show to the end of a close.
    bool hasTransitionIn = true;
    bool hasTransitionOut = true;
    bool isViewReadyInitially = false;
    bool needToActivateDeactivateView = true;
    bool interruptibleViewTransition = false;                  ///< A close may cut a show short, and a show a close.
    std::vector<engine::Ref<ViewTransition>> viewTransitions;  ///< Those on its own node are added to these.
    bool autoClose = false;
    float autoCloseDelay = 1.0f;  ///< Seconds after it is ready.
    bool autoCloseDelayInRealtime = false;

    ViewState viewState() const { return _viewState; }
    bool isInitialized() const { return _isInitialized; }
    bool isLocked() const { return _isLocked; }
    void setIsLocked(bool isLocked);

    virtual void Show();
    virtual void Close();
    virtual bool CanShowView() const;
    virtual bool CanCloseView() const;

    /// These skip the transitions and the notification of the start. Closing also ends a show or close under way.
    void ShowImmediately();
    void CloseImmediately();

    void StopShowingView();
    void StopClosingView();
    void StopViewTransitions();

    engine::Routine WaitForReady();
    engine::Routine WaitForClosed();

    void OnCreate() override;

protected:
    /// Once, before the first show or close, or at creation if it starts ready.
    virtual void Initialize();
    virtual void ActivateView();
    virtual void DeactivateView();
    /// Asked once a frame after the transitions; a screen says no until its content is there.
    virtual bool CanSetReadyOnTransitionCompleted() { return true; }

    virtual engine::Routine ShowingView();
    virtual engine::Routine ClosingView();
    virtual engine::Routine TransitioningViewReady();
    virtual engine::Routine TransitioningViewClosed();
    engine::Routine AutoClose(float delay, bool delayInRealtime);

    virtual void OnViewLockStateChanged() {}
    virtual void OnViewStartShowing() { ViewStartShowingEvent.Raise(); }
    virtual void OnViewReady();
    virtual void OnViewStartClosing() { ViewStartClosingEvent.Raise(); }
    virtual void OnViewClosed() { ViewClosedEvent.Raise(); }
    virtual void OnViewTransitionInCompleted() {}
    virtual void OnViewTransitionOutCompleted() {}

private:
    void Wake();
    void FinishClosing();
    engine::Routine WaitForTransitions();

    ViewState _viewState = ViewState::Closed;
    bool _isLocked = false;
    bool _isInitialized = false;
    engine::RoutineHandle _showing;
    engine::RoutineHandle _closing;
    engine::RoutineHandle _autoClosing;
};

}  // namespace kestrelfall
