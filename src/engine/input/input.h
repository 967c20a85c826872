#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/maths.h"
#include "engine/input/keys.h"

/// What the player is doing, as of the start of this frame. Positions are pixels from the bottom left of the screen.
namespace engine::input {

/// The mouse acts as a finger with this id while its left button is down. Fingers have ids from 0.
inline constexpr int kMousePointer = -1;

/// A finger, from the frame in which it comes down to the frame in which it lifts, which are never the same.
struct Pointer {
    int id = 0;
    Vec2 position;
    Vec2 delta;  ///< Since the previous frame.
    Vec2 pressPosition;
    bool wasPressed = false;    ///< In this frame.
    bool wasReleased = false;   ///< In this frame.
    bool wasCancelled = false;  ///< Released by the loss of focus, not by the player.
};

/// In the order in which they came down.
std::span<const Pointer> pointers();

/// From the frame of the press up to, but not in, the frame of the release.
bool IsHeld(Key key);
bool WasPressed(Key key);
bool WasReleased(Key key);
inline bool isShiftHeld() { return IsHeld(Key::LeftShift) || IsHeld(Key::RightShift); }
inline bool isControlHeld() { return IsHeld(Key::LeftControl) || IsHeld(Key::RightControl); }

Vec2 mousePosition();
/// Notches turned in this frame; away from the player is positive y.
Vec2 wheel();
/// The device's acceleration in g, zero where it has no accelerometer.
Vec3 acceleration();
/// As the gamepad reports it, with no dead zone.
float StickValue(Stick stick);

/// One step of typing: some text, or else a key that went down or repeats.
struct Keystroke {
    std::string text;
    Key key = Key::None;
    bool withControl = false;
};

/// This frame's, in order.
std::span<const Keystroke> keystrokes();
/// The next of this frame's keystrokes that no text field has taken yet. A field that gets the focus from another in
/// the middle of a frame goes on from where that one stopped, and does not type the same keys again.
std::optional<Keystroke> TakeTypedKeystroke();

/// While a text field has the focus, the device offers a keyboard, and keys feed no named axis or button.
bool isTyping();
void setTyping(bool isTyping);

/// The system's clipboard, or one of the process's own while there is no display.
std::string clipboard();
void setClipboard(std::string_view text);

}  // namespace engine::input
