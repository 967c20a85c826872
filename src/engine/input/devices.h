#pragma once

#include <functional>
#include <string>

#include "engine/core/maths.h"
#include "engine/input/keys.h"

/// Where the display, or a test, reports what the devices do. Reports wait in a queue and take effect in order at the
/// start of a frame; the second change of one key or finger waits for the next frame, and all else waits behind it.
/// Positions are pixels from the bottom left of the screen.
namespace engine::devices {

void PressPointer(int id, Vec2 position);
void MovePointer(int id, Vec2 position);
void ReleasePointer(int id, Vec2 position);

/// Together with `Key::MouseLeft`, this also drives `input::kMousePointer`.
void MoveMouse(Vec2 position);
void TurnWheel(Vec2 notches);

/// Pressing a key that is already down is a repeat, which counts only for typing.
void PressKey(Key key);
void ReleaseKey(Key key);
/// UTF-8.
void TypeText(std::string text);
void MoveStick(Stick stick, float value);
/// In g, as the device's accelerometer reads it; it holds until the next report.
void ReportAcceleration(Vec3 acceleration);

/// Releases every finger and key, and centres the sticks.
void LoseFocus();

void InstallClipboard(std::function<std::string()> read, std::function<void(const std::string&)> write);

}  // namespace engine::devices
