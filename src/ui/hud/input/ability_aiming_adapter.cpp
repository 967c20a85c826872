/*
 * Turns the held key or trigger of one ability into an aim direction, read from a stick or arrow
 * axes first and from the cursor second. OnFrame keeps a record for the length of the press and
 * stores in it the last direction that ReadDevices found. axis() serves that record while it
 * exists and the on-screen joystick otherwise, so the two sources never mix.
 */
#include "ui/hud/input/ability_aiming_adapter.h"

#include "controls/main_camera_controller.h"
#include "engine/core/registry.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/input/input.h"
#include "engine/input/input_map.h"
#include "engine/scene/node.h"
#include "entities/motion/player_controller.h"

namespace kestrelfall {

using engine::Vec2;
using engine::Vec3;
namespace input = engine::input;

ENGINE_TYPE(AbilityAimingAdapter, UIVirtualJoystickAdapter) {
    type.Field("buttonName", &AbilityAimingAdapter::buttonName);
    type.Field("releaseGrace", &AbilityAimingAdapter::releaseGrace);
    type.Field("cursorThreshold", &AbilityAimingAdapter::cursorThreshold);
    type.Field("cursorHeight", &AbilityAimingAdapter::cursorHeight);
}

Vec2 AbilityAimingAdapter::axis() const { return _press ? _press->aim : UIVirtualJoystickAdapter::axis(); }

void AbilityAimingAdapter::OnFrame() {
    if (!input::IsButtonHeld(buttonName)) {
        _press.reset();
        return;
    }
    // The cursor's position is noted once per press, as the origin for measuring its travel. With
    // the right mouse button already down, the cursor aims from the first frame.
    if (!_press) _press = {input::mousePosition(), input::IsHeld(engine::Key::MouseRight)};

    const float now = engine::Clock::unscaledTime();
    if (const Vec2 aim = ReadDevices(*_press); aim != Vec2()) {
        _press->aim = aim;
        _press->aimTime = now;
    } else if (now - _press->aimTime > releaseGrace) {
        _press->aim = {};
    }
}

void AbilityAimingAdapter::OnDisable() {
    _press.reset();
    UIVirtualJoystickAdapter::OnDisable();
}

Vec2 AbilityAimingAdapter::ReadDevices(Press& press) const {
    const Vec2 stick(input::RawAxis(horizontalAxisName), input::RawAxis(verticalAxisName));
    // Past the dead zone just the direction counts: a stick at (0, 0.5) aims as (0, 1), if that is
    // beyond the minimum.
    if (engine::Length(stick) > PlayerController::MinAimingAxisRange) return engine::Normalized(stick);

    const float travel = engine::Distance(input::mousePosition(), press.cursorAtStart);
    // The flag stays set until the press ends, so moving back to the start keeps the cursor's aim.
    // At 0.01 and a screen 1080 high, the travel must exceed 10.8.
    if (travel > cursorThreshold * engine::screen::size().y) press.followsCursor = true;
    return press.followsCursor ? AimAtCursor() : Vec2();
}

Vec2 AbilityAimingAdapter::AimAtCursor() const {
    const MainCameraController* rig = MainCameraController::instance();
    const engine::Camera* camera = MainCameraController::mainCamera();
    if (!rig || !rig->target || !camera) return {};

    const Vec3 muzzle = rig->target->position() + engine::kUp * cursorHeight;
    const engine::Ray ray = camera->ScreenPointToRay(input::mousePosition());
    const bool meetsLevel = ray.direction.y < 0.0f;
    // Solves for the point where the ray meets the muzzle's height: from y 10 down to y 1 with a
    // direction of y -0.5, that is 18 along the ray. A level or rising ray has no such point
    // ahead, and dividing by zero must be avoided, so its bare direction is used.
    const Vec3 way = meetsLevel ? ray.At((muzzle.y - ray.origin.y) / ray.direction.y) - muzzle : ray.direction;
    const Vec3 ahead = engine::Normalized(engine::Flattened(rig->node().forward()));
    return engine::Normalized(Vec2(engine::Dot(way, rig->node().right()), engine::Dot(way, ahead)));
}

}  // namespace kestrelfall
