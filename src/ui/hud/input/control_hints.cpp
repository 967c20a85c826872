/*
 * Adapts the look of control prompts to what the player is doing. Every KeyHint asks DeviceInUse
 * each frame, and they share one remembered device, so the hints stay as they are through frames
 * without input. PressedButtonLook is independent of that and follows the state of a named button.
 */
#include "ui/hud/input/control_hints.h"

#include "controls/game_input.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/widgets/text.h"

namespace kestrelfall {
namespace {

namespace input = engine::input;

enum class Device { Keyboard, Gamepad, TouchScreen };

/// Well beyond the drift of a worn stick.
constexpr float kDeliberateTilt = 0.5f;

engine::Global<Device> lastDevice;

// The checks run in rising priority: within one frame a touch overrides a tilted stick, and a
// stick overrides a keystroke. Mouse pointers are passed over and leave the device as it was.
Device DeviceInUse() {
    for (const input::Keystroke& stroke : input::keystrokes()) {
        *lastDevice = stroke.key >= engine::Key::PadSouth ? Device::Gamepad : Device::Keyboard;
    }
    for (const auto& [name, stick] : engine::kEnumMembers<engine::Stick>) {
        if (std::abs(input::StickValue(stick)) > kDeliberateTilt) *lastDevice = Device::Gamepad;
    }
    for (const input::Pointer& pointer : input::pointers()) {
        if (pointer.id != input::kMousePointer) *lastDevice = Device::TouchScreen;
    }
    return *lastDevice;
}

}  // namespace

ENGINE_TYPE(KeyHint, engine::Component) {
    type.Field("view", &KeyHint::view);
    type.Field("label", &KeyHint::label);
    type.Field("keyboard", &KeyHint::keyboard);
    type.Field("gamepad", &KeyHint::gamepad);
}

void KeyHint::OnFrame() {
    const Device device = DeviceInUse();
    if (view) view->SetActive(device != Device::TouchScreen);
    if (label) label->setText(device == Device::Gamepad ? gamepad : keyboard);
}

ENGINE_TYPE(PressedButtonLook, engine::Component) {
    type.Field("buttonName", &PressedButtonLook::buttonName);
    type.Field("pressedScale", &PressedButtonLook::pressedScale);
    type.Field("speed", &PressedButtonLook::speed);
}

void PressedButtonLook::OnFrame() {
    // Any state but Default counts as held, Up included.
    const bool isHeld = GameInput::GetButtonState(buttonName) != GameInputButtonState::Default;
    const float scale = node().localScale().x;
    // Starts from the node's present scale, so a release midway turns back without a jump. With
    // the defaults, going from 1 to 0.88 at 3 per second takes 0.04 seconds.
    const float next =
        engine::MoveTowards(scale, isHeld ? pressedScale : 1.0f, speed * engine::Clock::unscaledDeltaTime());
    if (next != scale) node().setLocalScale(engine::Vec3(next));
}

}  // namespace kestrelfall
