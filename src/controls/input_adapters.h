#pragma once

#include <string>

#include "controls/game_input.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// Feeds a named button while it is enabled. The name is read when it is first enabled.
class ButtonInputAdapter : public engine::Component {
public:
    std::string buttonName;

    virtual GameInputButtonState GetButtonState() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    GameInputButton _button;
};

/// Feeds two named axes while it is enabled. The names are read when it is first enabled.
class JoystickInputAdapter : public engine::Component {
public:
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    virtual bool snapToTouch() const = 0;
    virtual void setSnapToTouch(bool snaps) = 0;
    virtual bool followTouch() const = 0;
    virtual void setFollowTouch(bool follows) = 0;

    virtual float GetHorizontalAxis() const = 0;
    virtual float GetHorizontalAxisRaw() const = 0;
    virtual float GetVerticalAxis() const = 0;
    virtual float GetVerticalAxisRaw() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    GameInputAxis _horizontalAxis;
    GameInputAxis _verticalAxis;
};

}  // namespace kestrelfall
