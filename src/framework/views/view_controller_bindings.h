#pragma once

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace engine {
class Toggle;
}

namespace kestrelfall {

class ViewController;

/// Lets data bind calls to the four notifications of a view.
class ViewControllerLifeCycleEvents : public engine::Component {
public:
    engine::Ref<ViewController> viewController;
    engine::BoundEvent<> viewStartShowingEvent;
    engine::BoundEvent<> viewReadyEvent;
    engine::BoundEvent<> viewStartClosingEvent;
    engine::BoundEvent<> viewClosedEvent;

    void OnCreate() override;
};

/// Shows a view while a toggle is on, as a tab does its page.
class ViewControllerToggle : public engine::Component {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<ViewController> viewController;
    bool invokeToggleValueChangedEventOnStart = true;

    void OnToggleValueChanged(bool isOn);
    void OnFirstFrame() override;
};

}  // namespace kestrelfall
