/*
 * Connects views to data and widgets without code of their own. One component passes the events of
 * a view on to bound events; the other turns the changes of a toggle into calls on a view. Both
 * subscribe with themselves as the owner.
 */
#include "framework/views/view_controller_bindings.h"

#include "engine/widgets/toggle.h"
#include "framework/views/view_controller.h"

namespace kestrelfall {

ENGINE_TYPE(ViewControllerLifeCycleEvents, engine::Component) {
    type.Field("viewController", &ViewControllerLifeCycleEvents::viewController);
    type.Field("viewStartShowingEvent", &ViewControllerLifeCycleEvents::viewStartShowingEvent);
    type.Field("viewReadyEvent", &ViewControllerLifeCycleEvents::viewReadyEvent);
    type.Field("viewStartClosingEvent", &ViewControllerLifeCycleEvents::viewStartClosingEvent);
    type.Field("viewClosedEvent", &ViewControllerLifeCycleEvents::viewClosedEvent);
}

ENGINE_TYPE(ViewControllerToggle, engine::Component) {
    type.Field("toggle", &ViewControllerToggle::toggle);
    type.Field("viewController", &ViewControllerToggle::viewController);
    type.Field("invokeToggleValueChangedEventOnStart", &ViewControllerToggle::invokeToggleValueChangedEventOnStart);
}

void ViewControllerLifeCycleEvents::OnCreate() {
    // Without a view there is nothing to forward, and the component stays idle.
    if (!viewController) return;
    viewController->ViewStartShowingEvent.Add(this, [this] { viewStartShowingEvent.Raise(); });
    viewController->ViewReadyEvent.Add(this, [this] { viewReadyEvent.Raise(); });
    viewController->ViewStartClosingEvent.Add(this, [this] { viewStartClosingEvent.Raise(); });
    viewController->ViewClosedEvent.Add(this, [this] { viewClosedEvent.Raise(); });
}

void ViewControllerToggle::OnFirstFrame() {
    toggle->onValueChanged.Add(this, &ViewControllerToggle::OnToggleValueChanged);
    // Subscribing reports nothing about the present value, so it is applied once by hand. A toggle
    // that starts off therefore closes its view here.
    if (invokeToggleValueChangedEventOnStart) OnToggleValueChanged(toggle->isOn());
}

void ViewControllerToggle::OnToggleValueChanged(bool isOn) {
    // Showing plays the transition, but closing skips it, so a page that is left disappears at
    // once.
    isOn ? viewController->Show() : viewController->CloseImmediately();
}

}  // namespace kestrelfall
