#pragma once

#include <string_view>

#include "controls/player_input.h"

namespace engine {
class Node;
}

namespace kestrelfall {

/// Reads the named axes and buttons of the local player.
namespace PlayerInputController {

inline constexpr std::string_view MovementAxis_Horizontal = "Movement_Horizontal";
inline constexpr std::string_view MovementAxis_Vertical = "Movement_Vertical";
inline constexpr std::string_view AimingAxis_Horizontal = "Aiming_Horizontal";
inline constexpr std::string_view AimingAxis_Vertical = "Aiming_Vertical";
inline constexpr std::string_view Button_Action1 = "Action1";
inline constexpr std::string_view Button_Action2 = "Action2";
inline constexpr std::string_view Button_Action3 = "Action3";
inline constexpr std::string_view Button_Action4 = "Action4";
inline constexpr std::string_view Button_DebugAction1 = "DebugAction1";

/// For the tutorial, while it talks.
bool disableInput();
void setDisableInput(bool isDisabled);

/// The same for every caller within a frame. All zero while input is disabled or no game is in progress.
PlayerInput PollInput();

}  // namespace PlayerInputController

namespace GameInputUtility {

/// The level direction that a stick points in as the camera sees it, at most 1 long.
engine::Vec3 ConvertInputDirectionToWorldDirectionInView(const engine::Node& cameraTransform,
                                                         engine::Vec2 inputDirection);

}  // namespace GameInputUtility
}  // namespace kestrelfall
