/*
 * Turns pointer events into button states that can be polled, by comparing the frame numbers of
 * the last press and release with the current one.
 */
#include "ui/hud/input/ui_virtual_button.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(UIVirtualButton, engine::Component) {}

ENGINE_TYPE(UIVirtualButtonAdapter, ButtonInputAdapter) {
    type.Field("virtualButton", &UIVirtualButtonAdapter::virtualButton);
}

void UIVirtualButton::OnPointerDown(const engine::PointerEvent&) {
    // A second finger on a button already pressed does not count as a new press.
    if (!std::exchange(_isPressed, true)) _lastDownFrame = engine::Clock::frame();
}

void UIVirtualButton::OnPointerUp(const engine::PointerEvent&) {
    _isPressed = false;
    _lastUpFrame = engine::Clock::frame();
}

GameInputButtonState UIVirtualButtonAdapter::GetButtonState() const {
    using enum GameInputButtonState;
    const UIVirtualButton* button = virtualButton.get();
    if (!button) return Default;
    // Pressed in frame 10 and released in frame 12, the button gives Down, then Hold, then Up. A
    // tap within a single frame gives Down and Up together.
    return (button->isDown() ? Down : Default) | (button->isPressing() ? Hold : Default) |
           (button->isUp() ? Up : Default);
}

}  // namespace kestrelfall
