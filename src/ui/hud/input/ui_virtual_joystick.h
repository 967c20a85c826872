#pragma once

#include <optional>

#include "controls/input_adapters.h"
#include "engine/core/curve.h"
#include "engine/core/enum.h"
#include "engine/widgets/pointer_events.h"

namespace engine {
class Widget;
}

namespace kestrelfall {

enum class ControlMovementDirection { Horizontal = 1, Vertical = 2, Both = 3 };
ENGINE_ENUM(ControlMovementDirection, Horizontal, Vertical, Both)

/// A stick on the screen, worked by one finger at a time. Its node is the touch area. The base and the stick are
/// siblings with the same anchor, somewhere below it.
class UIVirtualJoystick : public engine::Component, public engine::PressHandler, public engine::DragHandler {
public:
    engine::Ref<engine::Widget> joystickBase;
    engine::Ref<engine::Widget> stick;
    float movementRange = 50.0f;  ///< Canvas units from the centre to full deflection.
    ControlMovementDirection joystickMoveAxis = ControlMovementDirection::Both;
    bool snapsToFinger = true;           ///< A press puts the centre under the finger.
    bool moveBase = true;                ///< If it snaps, a finger beyond the range drags the centre along.
    bool startDragOnPointerDown = true;  ///< If it does not snap, a press off the centre deflects it at once.
    bool returnToStartPosition = false;
    bool hideOnRelease = false;
    bool shouldRemapAxis = false;
    engine::Curve axisRemapCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);  ///< Of each component's size.

    /// Each component from -1 to 1.
    engine::Vec2 axis() const { return _axis; }
    void ResetAxis() { _axis = {}; }
    void Hide(bool isHidden);
    /// From 0 to 1: the higher, the shorter the throw to full deflection. At 0.5 it is `movementRange`, at 1 two
    /// thirds of it, at 0 twice it.
    void SetSensitivity(float sensitivity);

    void OnCreate() override;
    /// Lets go, because the finger's release will not reach it.
    void OnDisable() override;
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;

private:
    void Release();
    float Remap(float deflection) const;
    float range() const { return movementRange * _rangeScale; }

    engine::Vec2 _axis;
    float _rangeScale = 1.0f;
    engine::Vec2 _initialBasePosition;
    engine::Vec2 _restPosition;  ///< The stick's offset when it reads zero.
    std::optional<int> _dragPointerId;
};

/// Feeds a joystick to two named axes, without smoothing.
class UIVirtualJoystickAdapter : public JoystickInputAdapter {
public:
    engine::Ref<UIVirtualJoystick> virtualJoystick;

    bool snapToTouch() const override { return virtualJoystick->snapsToFinger; }
    void setSnapToTouch(bool snaps) override { virtualJoystick->snapsToFinger = snaps; }
    bool followTouch() const override { return virtualJoystick->moveBase; }
    void setFollowTouch(bool follows) override { virtualJoystick->moveBase = follows; }

    float GetHorizontalAxis() const override { return axis().x; }
    float GetHorizontalAxisRaw() const override { return axis().x; }
    float GetVerticalAxis() const override { return axis().y; }
    float GetVerticalAxisRaw() const override { return axis().y; }

protected:
    virtual engine::Vec2 axis() const { return virtualJoystick ? virtualJoystick->axis() : engine::Vec2(); }
};

}  // namespace kestrelfall
