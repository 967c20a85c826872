#pragma once

#include "engine/core/clock.h"
#include "engine/core/enum.h"
#include "engine/core/maths.h"

namespace kestrelfall {

/// Bits: a source may report several at once, such as a press and its release.
enum class GameInputButtonState : int { Default = 0, Down = 1, Hold = 2, Up = 4 };
ENGINE_ENUM(GameInputButtonState, Default, Down, Hold, Up)

constexpr GameInputButtonState operator|(GameInputButtonState a, GameInputButtonState b) {
    return static_cast<GameInputButtonState>(static_cast<int>(a) | static_cast<int>(b));
}

/// What a player, human or not, asks of a character in one frame. The axes are relative to the camera.
struct PlayerInput {
    engine::Vec2 movementAxis;
    engine::Vec2 aimingAxis;
    GameInputButtonState buttonState_Action1 = GameInputButtonState::Default;
    GameInputButtonState buttonState_Action2 = GameInputButtonState::Default;
    GameInputButtonState buttonState_Action3 = GameInputButtonState::Default;
    GameInputButtonState buttonState_Action4 = GameInputButtonState::Default;
    GameInputButtonState buttonState_DebugAction1 = GameInputButtonState::Default;

    bool operator==(const PlayerInput&) const = default;
};

/// A request with the frame in which it was made.
template <class T>
struct PlayerInputProperty {
    T value{};
    int inputFrame = 0;

    bool isValid() const { return inputFrame == engine::Clock::frame(); }
};

}  // namespace kestrelfall
