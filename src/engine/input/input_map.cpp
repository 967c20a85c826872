/*
 * Answers for named axes and buttons by finding the name in the InputMap asset and reading its
 * keys and sticks. Raw axes and buttons are worked out at each call, whereas smoothed axes are
 * stored and move once a frame in SmoothNamedAxes, which must follow the device reports.
 */
#include "engine/input/input_map.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/scene/assets.h"

namespace engine {

ENGINE_TYPE(InputMap::Axis) {
    type.Field("negative", &InputMap::Axis::negative);
    type.Field("positive", &InputMap::Axis::positive);
    type.Field("stick", &InputMap::Axis::stick);
    type.Field("deadZone", &InputMap::Axis::deadZone);
    type.Field("speed", &InputMap::Axis::speed);
}

ENGINE_TYPE(InputMap, Asset) {
    type.Field("axes", &InputMap::axes);
    type.Field("buttons", &InputMap::buttons);
}

namespace input {
namespace {

struct NamedInput {
    NamedInput() {
        const InputMap* shipped = assets::Load<InputMap>("InputMap");
        // Without the asset an empty map stands in, so lookups need no check for a missing map.
        map = shipped ? shipped : &assets::Create<InputMap>();
        for (const auto& [name, axis] : map->axes) smoothed[name] = 0.0f;
    }

    const InputMap* map;
    OrderedMap<std::string, float> smoothed;
};

Global<NamedInput> named;

// Rebuilds the previous frame's state from this frame's: a key was down if it has just been
// released, or is down without having just been pressed.
bool WasHeldBefore(Key key) { return WasReleased(key) || (IsHeld(key) && !WasPressed(key)); }

// While typing, every test fails, so a button reports neither a press nor a release.
bool Any(const std::vector<Key>& keys, bool (*test)(Key)) { return !isTyping() && std::ranges::any_of(keys, test); }

bool AnyOfButton(std::string_view name, bool (*test)(Key)) {
    const std::vector<Key>* keys = named->map->buttons.Find(name);
    return keys && Any(*keys, test);
}

/// The dead zone is round, so that a stick that is pushed nearly straight is not pulled onto the axis.
float ReadStick(Stick stick, float deadZone) {
    const bool isLeft = stick == Stick::LeftX || stick == Stick::LeftY;
    const float tilt = Length(
        Vec2(StickValue(isLeft ? Stick::LeftX : Stick::RightX), StickValue(isLeft ? Stick::LeftY : Stick::RightY)));
    // With a dead zone of 0.2, a stick at (0.36, 0.48) has tilt 0.6, which rescales to 0.5, so x
    // reads 0.36 / 0.6 * 0.5 = 0.3.
    return tilt > deadZone ? StickValue(stick) / tilt * InverseLerp(deadZone, 1.0f, tilt) : 0.0f;
}

float Read(const InputMap::Axis& axis) {
    // Opposite keys cancel to 0, and then the stick is read.
    const int keys = Any(axis.positive, IsHeld) - Any(axis.negative, IsHeld);
    return keys != 0 || !axis.stick ? static_cast<float>(keys) : ReadStick(*axis.stick, axis.deadZone);
}

}  // namespace

float RawAxis(std::string_view name) {
    const InputMap::Axis* axis = named->map->axes.Find(name);
    return axis ? Read(*axis) : 0.0f;
}

float SmoothedAxis(std::string_view name) { return named->smoothed.ValueOr(name); }

bool IsButtonHeld(std::string_view name) { return AnyOfButton(name, IsHeld); }
// With one key of the button already down, a second one is no new press; likewise the release
// comes when the last key lifts.
bool WasButtonPressed(std::string_view name) { return IsButtonHeld(name) && !AnyOfButton(name, WasHeldBefore); }
bool WasButtonReleased(std::string_view name) { return !IsButtonHeld(name) && AnyOfButton(name, WasHeldBefore); }

void SmoothNamedAxes() {
    if (!named.peek()) return;  // Nobody has asked for a name yet; on a server nobody will.
    for (const auto& [name, axis] : named->map->axes) {
        float& value = named->smoothed[name];
        // At speed 6, a frame of 0.05 s moves the value by at most 0.3.
        value = MoveTowards(value, Read(axis), axis.speed * Clock::unscaledDeltaTime());
    }
}

}  // namespace input
}  // namespace engine
