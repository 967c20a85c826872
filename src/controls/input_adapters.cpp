/*
 * Connects on-screen controls to `GameInput` under configurable names. The first enabling fills in
 * each button or axis with its name and with callbacks into the adapter's virtual getters, so
 * subclasses supply the values. Each enabling then registers them, and each disabling takes them
 * out again.
 */
#include "controls/input_adapters.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(ButtonInputAdapter, engine::Component) { type.Field("buttonName", &ButtonInputAdapter::buttonName); }

ENGINE_TYPE(JoystickInputAdapter, engine::Component) {
    type.Field("horizontalAxisName", &JoystickInputAdapter::horizontalAxisName);
    type.Field("verticalAxisName", &JoystickInputAdapter::verticalAxisName);
    type.Method("setSnapToTouch", &JoystickInputAdapter::setSnapToTouch);
    type.Method("setFollowTouch", &JoystickInputAdapter::setFollowTouch);
}

void ButtonInputAdapter::OnEnable() {
    // The callback doubles as the mark that setup is done, so enabling again reuses the same
    // `_button`. It captures `this`, so it is tied to this very object.
    if (!_button.getStateFunction) {
        _button.name = buttonName;
        _button.getStateFunction = [this] { return GetButtonState(); };
    }
    GameInput::RegisterButton(_button);
}

void ButtonInputAdapter::OnDisable() { GameInput::DeregisterButton(_button); }

void JoystickInputAdapter::OnEnable() {
    // One test covers both axes, because their callbacks are only ever set together.
    if (!_horizontalAxis.getValueFunction) {
        _horizontalAxis.name = horizontalAxisName;
        _horizontalAxis.getValueFunction = [this] { return GetHorizontalAxis(); };
        _horizontalAxis.getValueRawFunction = [this] { return GetHorizontalAxisRaw(); };
        _verticalAxis.name = verticalAxisName;
        _verticalAxis.getValueFunction = [this] { return GetVerticalAxis(); };
        _verticalAxis.getValueRawFunction = [this] { return GetVerticalAxisRaw(); };
    }
    GameInput::RegisterAxis(_horizontalAxis);
    GameInput::RegisterAxis(_verticalAxis);
}

void JoystickInputAdapter::OnDisable() {
    GameInput::DeregisterAxis(_horizontalAxis);
    GameInput::DeregisterAxis(_verticalAxis);
}

}  // namespace kestrelfall
