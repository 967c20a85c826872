/*
 * Translates one finger's drag into an axis value and moves the base and stick to match. A press
 * claims the joystick for its pointer and sets the centre, drags measure the pull from that
 * centre, and release or disabling clears the axis and gives up the claim. The value is kept
 * between events, so adapters can poll it at any time.
 */
#include "ui/hud/input/ui_virtual_joystick.h"

#include <fmt/core.h>

#include "engine/core/data_error.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "engine/widgets/widget.h"

namespace kestrelfall {
namespace {

using engine::PointerEvent;
using engine::Vec2;

void MoveToFinger(engine::Widget& widget, const PointerEvent& event) {
    widget.node().setPosition(widget.ScreenToWorld(event.position));
}

}  // namespace

ENGINE_TYPE(UIVirtualJoystick, engine::Component) {
    type.Field("joystickBase", &UIVirtualJoystick::joystickBase);
    type.Field("stick", &UIVirtualJoystick::stick);
    type.Field("movementRange", &UIVirtualJoystick::movementRange);
    type.Field("joystickMoveAxis", &UIVirtualJoystick::joystickMoveAxis);
    type.Field("snapsToFinger", &UIVirtualJoystick::snapsToFinger);
    type.Field("moveBase", &UIVirtualJoystick::moveBase);
    type.Field("startDragOnPointerDown", &UIVirtualJoystick::startDragOnPointerDown);
    type.Field("returnToStartPosition", &UIVirtualJoystick::returnToStartPosition);
    type.Field("hideOnRelease", &UIVirtualJoystick::hideOnRelease);
    type.Field("shouldRemapAxis", &UIVirtualJoystick::shouldRemapAxis);
    type.Field("axisRemapCurve", &UIVirtualJoystick::axisRemapCurve);
    type.Method("Hide", &UIVirtualJoystick::Hide);
    type.Method("ResetAxis", &UIVirtualJoystick::ResetAxis);
    type.Method("SetSensitivity", &UIVirtualJoystick::SetSensitivity);
}

ENGINE_TYPE(UIVirtualJoystickAdapter, JoystickInputAdapter) {
    type.Field("virtualJoystick", &UIVirtualJoystickAdapter::virtualJoystick);
}

void UIVirtualJoystick::OnCreate() {
    // Remap divides by the range, so a movementRange of zero has to be stopped here.
    if (!joystickBase || !stick || movementRange <= 0.0f) {
        throw engine::DataError(
            fmt::format("{}: a joystick needs a joystickBase, a stick and a movementRange above 0", node().path()));
    }
    _initialBasePosition = joystickBase->offset();
    _restPosition = stick->offset();
    if (hideOnRelease) Hide(true);
}

void UIVirtualJoystick::OnDisable() {
    // Without this the claim would outlast the finger, and later presses would be ignored.
    if (_dragPointerId) Release();
}

void UIVirtualJoystick::Hide(bool isHidden) {
    joystickBase->node().SetActive(!isHidden);
    stick->node().SetActive(!isHidden);
}

void UIVirtualJoystick::SetSensitivity(float sensitivity) {
    // The clamp keeps the divisor between 0.5 and 1.5, so no sensitivity can make the range zero
    // or negative.
    _rangeScale = 1.0f / (0.5f + engine::Clamp01(sensitivity));
}

void UIVirtualJoystick::OnPointerDown(const PointerEvent& event) {
    if (_dragPointerId) return;
    // Claimed before OnDrag is called below; OnDrag calls back into this method while there is no
    // claim, and the two would otherwise recurse without end.
    _dragPointerId = event.pointerId;
    if (hideOnRelease) Hide(false);

    if (snapsToFinger) {
        MoveToFinger(*joystickBase, event);
        MoveToFinger(*stick, event);
        // The centre is now where the finger is, so the axis stays at zero until the finger moves.
        _restPosition = stick->offset();
    } else if (startDragOnPointerDown) {
        OnDrag(event);
    }
}

void UIVirtualJoystick::OnDrag(const PointerEvent& event) {
    // A drag that arrives while no finger holds the joystick, as after a release by OnDisable,
    // counts as a press.
    if (!_dragPointerId) OnPointerDown(event);
    if (_dragPointerId != event.pointerId) return;

    // The stick is first put under the finger, however far away, so that its offset gives the pull
    // in the same units as the range. Its final place is set further down.
    MoveToFinger(*stick, event);
    Vec2 pull = stick->offset() - _restPosition;
    if (joystickMoveAxis == ControlMovementDirection::Vertical) pull.x = 0.0f;
    if (joystickMoveAxis == ControlMovementDirection::Horizontal) pull.y = 0.0f;

    const Vec2 deflection = engine::ClampLength(pull, range());
    if (moveBase && snapsToFinger) {
        // With a range of 50 and a pull of (80, 0), the deflection is (50, 0) and the excess (30,
        // 0). Base and centre move by 30, which leaves the stick under the finger and the axis at
        // 1. Centre and base must shift together, or the next drag would measure from the old
        // place.
        const Vec2 excess = pull - deflection;
        joystickBase->setOffset(joystickBase->offset() + excess);
        _restPosition += excess;
    }
    stick->setOffset(_restPosition + deflection);
    // The length was limited before the split, so an even diagonal at full throw reads about 0.71
    // on both axes without a remap.
    _axis = {Remap(deflection.x), Remap(deflection.y)};
}

float UIVirtualJoystick::Remap(float deflection) const {
    const float value = engine::Clamp(deflection / range(), -1.0f, 1.0f);
    // The curve sees just the size, from 0 to 1, and the sign is put back afterwards, so both
    // directions respond alike.
    return shouldRemapAxis ? axisRemapCurve.Evaluate(std::abs(value)) * engine::Sign(value) : value;
}

void UIVirtualJoystick::OnPointerUp(const PointerEvent& event) {
    if (_dragPointerId == event.pointerId) Release();
}

void UIVirtualJoystick::Release() {
    _dragPointerId.reset();
    // Cleared before the check for missing widgets, so the axis reads zero even when there is
    // nothing left to move.
    ResetAxis();
    if (!joystickBase || !stick) return;  // The scene is going.
    if (returnToStartPosition) joystickBase->setOffset(_initialBasePosition);
    // Taken after the base may have gone back to its start. Without that return, the base stays
    // where the last drag left it and becomes the new centre.
    _restPosition = joystickBase->offset();
    stick->setOffset(_restPosition);
    if (hideOnRelease) Hide(true);
}

}  // namespace kestrelfall
