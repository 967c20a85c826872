/*
 * Takes a snapshot of the local player's sticks and buttons at most once a frame, and turns stick
 * directions into level world directions. The first poll that gets through reads `GameInput` and
 * stores the result, which later callers in that frame share.
 */
#include "controls/player_input_controller.h"

#include "controls/game_input.h"
#include "controls/match_context.h"
#include "engine/core/global.h"
#include "engine/scene/node.h"

namespace kestrelfall {
namespace {

struct PollState {
    PlayerInput playerInput;
    int lastPollFrame = -1;
    bool isDisabled = false;
};

engine::Global<PollState> state;

}  // namespace

bool PlayerInputController::disableInput() { return state->isDisabled; }
void PlayerInputController::setDisableInput(bool isDisabled) { state->isDisabled = isDisabled; }

PlayerInput PlayerInputController::PollInput() {
    using GameInput::GetAxisRaw, GameInput::GetButtonState;

    // Leaves before the frame is recorded, so if input comes back within the same frame, the next
    // poll still gets real values.
    if (state->isDisabled || !match_context::IsGameInProgress()) return {};
    // `exchange` records this frame and returns the one before, so the condition holds only once
    // per frame.
    if (const int frame = engine::Clock::frame(); std::exchange(state->lastPollFrame, frame) != frame) {
        state->playerInput = {
            .movementAxis = {GetAxisRaw(MovementAxis_Horizontal), GetAxisRaw(MovementAxis_Vertical)},
            .aimingAxis = {GetAxisRaw(AimingAxis_Horizontal), GetAxisRaw(AimingAxis_Vertical)},
            .buttonState_Action1 = GetButtonState(Button_Action1),
            .buttonState_Action2 = GetButtonState(Button_Action2),
            .buttonState_Action3 = GetButtonState(Button_Action3),
            .buttonState_Action4 = GetButtonState(Button_Action4),
            .buttonState_DebugAction1 = GetButtonState(Button_DebugAction1),
        };
    }
    return state->playerInput;
}

engine::Vec3 GameInputUtility::ConvertInputDirectionToWorldDirectionInView(const engine::Node& cameraTransform,
                                                                           engine::Vec2 inputDirection) {
    // Shortens a diagonal such as (1, 1) to about (0.71, 0.71), while a half-pushed stick keeps
    // its length.
    const engine::Vec2 input = engine::ClampLength(inputDirection, 1.0f);
    const engine::Vec3 forward = engine::Normalized(engine::Flattened(cameraTransform.forward()));
    // A quarter turn of `forward` in the level plane: (0, 0, 1) gives (1, 0, 0). It is already of
    // unit length.
    const engine::Vec3 right{forward.z, 0.0f, -forward.x};
    return right * input.x + forward * input.y;
}

}  // namespace kestrelfall
