#pragma once

#include "controls/player_input.h"
#include "engine/net/command.h"

namespace kestrelfall {

/// The server checks that the floats are finite, and takes the force, the mp and the flags on trust.
struct NetworkPlayerCommandInput {
    static constexpr int kTypeId = 29;

    engine::Vec3 movementDirection;
    engine::Vec3 aimingDirection;
    GameInputButtonState buttonState_Action1 = GameInputButtonState::Default;
    GameInputButtonState buttonState_Action2 = GameInputButtonState::Default;
    GameInputButtonState buttonState_Action3 = GameInputButtonState::Default;
    GameInputButtonState buttonState_Action4 = GameInputButtonState::Default;
    GameInputButtonState buttonState_DebugAction1 = GameInputButtonState::Default;
    engine::Vec3 inputForce;
    bool triggerCancelForce = false;
    bool isInAttackState = false;
    bool canRotate = false;
    bool canControlMovement = false;
    bool canControlAction = false;
    bool isUltimateChargeCompleted = false;
    engine::Vec3 lockedLookDirection;
    float playerMp = 0.0f;  ///< When the command was made.

    ENGINE_PROPERTIES(movementDirection, aimingDirection, buttonState_Action1, buttonState_Action2, buttonState_Action3,
                      buttonState_Action4, buttonState_DebugAction1, inputForce, triggerCancelForce, isInAttackState,
                      canRotate, canControlMovement, canControlAction, isUltimateChargeCompleted, lockedLookDirection,
                      playerMp)
};

/// The state of the character's motor after the command: all that a correction puts back.
struct NetworkPlayerCommandResult {
    static constexpr int kTypeId = 30;

    engine::Vec3 position;
    float rotationY = 0.0f;
    engine::Vec3 velocity;
    engine::Vec3 externalForce;
    bool isGrounded = false;
    bool isGroundedPreviously = false;
    float runElapsedTime = 0.0f;
    bool isDashing = false;
    bool dashLocked = false;
    bool dashStartInAir = false;
    float elapsedDashTime = 0.0f;

    ENGINE_PROPERTIES(position, rotationY, velocity, externalForce, isGrounded, isGroundedPreviously, runElapsedTime,
                      isDashing, dashLocked, dashStartInAir, elapsedDashTime)
};

struct NetworkPlayerCommandLocalResult : NetworkPlayerCommandResult {
    static constexpr int kTypeId = 31;
};

/// One tick of a player's input.
struct NetworkPlayerCommand : engine::PredictedCommand<NetworkPlayerCommand, 1, NetworkPlayerCommandInput,
                                                       NetworkPlayerCommandResult, NetworkPlayerCommandLocalResult> {};

// A part is its own interface.
using INetworkPlayerCommandInput = NetworkPlayerCommandInput;
using INetworkPlayerCommandResult = NetworkPlayerCommandResult;
using INetworkPlayerCommandLocalResult = NetworkPlayerCommandLocalResult;

}  // namespace kestrelfall
