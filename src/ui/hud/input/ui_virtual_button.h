#pragma once

#include "controls/input_adapters.h"
#include "engine/widgets/pointer_events.h"

namespace kestrelfall {

/// A button on the screen that is polled, as a key is.
class UIVirtualButton : public engine::Component, public engine::PressHandler {
public:
    bool isPressed() const { return _isPressed; }
    /// In the frame of the press only.
    bool isDown() const { return _lastDownFrame == engine::Clock::frame(); }
    /// In the frame of the release only.
    bool isUp() const { return _lastUpFrame == engine::Clock::frame(); }
    /// Held since an earlier frame.
    bool isPressing() const { return _isPressed && !isDown(); }

    /// Lets go without reporting a release.
    void OnDisable() override { _isPressed = false; }
    void OnPointerDown(const engine::PointerEvent&) override;
    void OnPointerUp(const engine::PointerEvent&) override;

private:
    bool _isPressed = false;
    int _lastDownFrame = -1;
    int _lastUpFrame = -1;
};

class UIVirtualButtonAdapter : public ButtonInputAdapter {
public:
    engine::Ref<UIVirtualButton> virtualButton;

    GameInputButtonState GetButtonState() const override;
};

}  // namespace kestrelfall
