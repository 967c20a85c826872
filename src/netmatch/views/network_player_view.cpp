/*
 * Carries a character's input into commands and runs them alike on the peer in control and on the
 * server. `OnFrame` polls, `SimulateController` packs a command and queues it, and
 * `ExecuteCommand` either runs one or puts back the state from its result. Moves made outside the
 * commands are remembered and made again in replays. Forces that arise on the server for a
 * client's character travel as events to that client and return inside its input.
 */
#include "netmatch/views/network_player_view.h"

#include <array>
#include <span>

#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/net/hitbox.h"
#include "engine/scene/node.h"
#include "entities/core/game_character.h"
#include "entities/motion/player_controller.h"
#include "match/core/game_core.h"
#include "match/core/game_time_manager.h"
#include "match/roster/game_players_manager.h"

namespace kestrelfall {
namespace {

using engine::Vec3;

/// A shorter move between two commands is left to the next correction.
constexpr float kLeastTeleport = 0.5f;

/// The snapshot and the result have the same members, in another order.
template <class To>
To ConvertMovement(const auto& from) {
    // Members are matched by name, so their order does not matter. One added to both types must be
    // added here too, or it would not survive a correction.
    To to;
    to.position = from.position;
    to.rotationY = from.rotationY;
    to.velocity = from.velocity;
    to.externalForce = from.externalForce;
    to.isGrounded = from.isGrounded;
    to.isGroundedPreviously = from.isGroundedPreviously;
    to.runElapsedTime = from.runElapsedTime;
    to.isDashing = from.isDashing;
    to.dashLocked = from.dashLocked;
    to.dashStartInAir = from.dashStartInAir;
    to.elapsedDashTime = from.elapsedDashTime;
    return to;
}

// `MovementStepOf` and `ActionStepOf` undo this on the peer that runs the command. What is left
// out here cannot reach the server, so a new input needs a place in all three.
NetworkPlayerCommandInput MakeInput(const MovementStep& movement, const ActionStep& action) {
    return {.movementDirection = movement.movementDirection,
            .aimingDirection = action.aimingDirection,
            .buttonState_Action1 = action.buttonState_Action1,
            .buttonState_Action2 = action.buttonState_Action2,
            .buttonState_Action3 = action.buttonState_Action3,
            .buttonState_Action4 = action.buttonState_Action4,
            .buttonState_DebugAction1 = action.buttonState_DebugAction1,
            .inputForce = movement.inputForce,
            .triggerCancelForce = movement.triggerCancelForce,
            .isInAttackState = movement.isInAttackState,
            .canRotate = movement.canRotate,
            .canControlMovement = movement.canControl,
            .canControlAction = action.canControl,
            .isUltimateChargeCompleted = action.execution.isUltimateChargeCompletedOnExecution,
            .lockedLookDirection = movement.lockedLookDirection,
            .playerMp = action.execution.executionMp};
}

// The look direction is not sent by itself: the aiming direction stands for it. Nor is the step's
// length, which each peer takes from the network tick.
MovementStep MovementStepOf(const NetworkPlayerCommandInput& input) {
    return {.movementDirection = input.movementDirection,
            .lookDirection = input.aimingDirection,
            .lockedLookDirection = input.lockedLookDirection,
            .inputForce = input.inputForce,
            .triggerCancelForce = input.triggerCancelForce,
            .canControl = input.canControlMovement,
            .canRotate = input.canRotate,
            .isInAttackState = input.isInAttackState,
            .deltaTime = NetworkTime::deltaTime()};
}

// The displacement is added to where the target stands now, so the result is right only while the
// target is in its present place. Without an enabled hitbox it is simply the present position.
Vec3 PositionAtFrame(const engine::Node& target, int frame) {
    const auto* hitbox = engine::NetworkHitbox::EnabledOn(target);
    return target.position() + (hitbox ? hitbox->DisplacementAt(frame) : Vec3());
}

/// For as long as it lives, the characters around one stand where its player saw them at that frame. A client draws the
/// others in the past, so it could not otherwise foresee whom it will bump into on the server.
class RewoundNeighbours {
public:
    RewoundNeighbours(const engine::Node& mover, int frame) {
        const GamePlayersManager* players = GameCore::PlayersManager();
        if (!players) return;
        const auto isNear = [&mover](Vec3 place) { return engine::Distance(place, mover.position()) < kReach; };
        for (const auto& character : players->GetAllCharacters()) {
            // The mover itself stays put, and once the array is full any further characters keep
            // their present places.
            if (!character || &character->node() == &mover || _count == _moved.size()) continue;
            engine::Node& other = character->node();
            const Vec3 past = PositionAtFrame(other, frame);
            // Either place being near is enough. With a reach of 2.5, one that stood 2 away and is
            // now 4 away must be put back to block the way, and one that stood 4 away and is now 2
            // away must be cleared from it. At 3 and 4 it is left alone.
            if (past == other.position() || (!isNear(past) && !isNear(other.position()))) continue;
            // The local position is kept, so that it goes back just as it was, with no conversion
            // from world space.
            _moved[_count++] = {&other, other.localPosition()};
            other.setPosition(past);
        }
    }
    // A copy would put the neighbours back a second time.
    RewoundNeighbours(const RewoundNeighbours&) = delete;
    ~RewoundNeighbours() {
        // Only the first `_count` entries were filled; the others hold no node.
        for (const auto& [node, present] : std::span(_moved).first(_count)) node->setLocalPosition(present);
    }

private:
    static constexpr float kReach = 2.5f;  ///< Two bodies and the longest step, with room to spare.

    std::array<std::pair<engine::Node*, Vec3>, 8> _moved;
    std::size_t _count = 0;
};

// The execution's frame and time are those of the command, while the two getters read the present
// when called. For a command of frame 100 run at frame 106, an action can see both numbers, and
// ask for a target's place at frame 100.
ActionStep ActionStepOf(const NetworkPlayerCommand& command) {
    const NetworkPlayerCommandInput& input = command.Input;
    return {.aimingDirection = input.aimingDirection,
            .buttonState_Action1 = input.buttonState_Action1,
            .buttonState_Action2 = input.buttonState_Action2,
            .buttonState_Action3 = input.buttonState_Action3,
            .buttonState_Action4 = input.buttonState_Action4,
            .buttonState_DebugAction1 = input.buttonState_DebugAction1,
            .canControl = input.canControlAction,
            .isFirstExecution = command.isFirstExecution,
            .execution = {.executionMp = input.playerMp,
                          .isUltimateChargeCompletedOnExecution = input.isUltimateChargeCompleted,
                          .executionFrame = command.serverFrame,
                          .executionTime = NetworkTime::GetTime(command.serverFrame),
                          .currentFrameGetter = NetworkTime::frameCount,
                          .currentTimeGetter = NetworkTime::time,
                          .pastPositionGetter = PositionAtFrame}};
}

}  // namespace

ENGINE_TYPE(NetworkPlayerView, NetworkCharacterView) {
    type.Field("playerController", &NetworkPlayerView::playerController);
    type.Field("limitOneInputPerFrame", &NetworkPlayerView::limitOneInputPerFrame);
}

CharacterMovementSnapshot NetworkPlayerView::GetMovementSnapshotFromCommandResult(
    const INetworkPlayerCommandResult& result) {
    return ConvertMovement<CharacterMovementSnapshot>(result);
}

void NetworkPlayerView::SetMovementSnapshotToCommandResult(const CharacterMovementSnapshot& snapshot,
                                                           INetworkPlayerCommandResult& result) {
    result = ConvertMovement<INetworkPlayerCommandResult>(snapshot);
}

CharacterMovementController* NetworkPlayerView::movementController() const {
    return playerController ? playerController->movementController.get() : nullptr;
}

void NetworkPlayerView::Initialize() {
    NetworkCharacterView::Initialize();
    if (!gameCharacter() || !playerController) return;
    // The controller must not read input or act by itself, since this view polls it and steps it
    // through commands.
    playerController->canPollInput = playerController->canControl = false;
    // Control may have been settled already, with no further notice to come, so the present state
    // is applied here.
    OnControllabilityChanged();
}

void NetworkPlayerView::OnControllabilityChanged() {
    NetworkCharacterView::OnControllabilityChanged();
    if (CharacterMovementController* movement = movementController()) movement->canUpdateForce = hasControl();
    // True just for an owner whose character is controlled elsewhere, as the server is for a
    // client's. A bot's owner has control and takes its forces directly.
    RouteForces(isOwner() && !hasControl());
    // The noted position and teleport belong to the former state of control; kept, they could make
    // a later move look like a teleport.
    _positionAfterCommand.reset();
    _teleport.reset();
}

void NetworkPlayerView::Detached() {
    NetworkCharacterView::Detached();
    RouteForces(false);
}

// Commands

void NetworkPlayerView::OnFrame() {
    if (hasControl() && playerController && GameCore::IsGameInProgress()) playerController->PollInput();
}

void NetworkPlayerView::SimulateController() {
    if (!enabled() || !isInitialized() || !playerController) return;
    const int frame = engine::Clock::frame();
    // The frame is stored whether or not the limit is on. With it on, a second tick within frame
    // 57 finds 57 already stored and makes no command.
    if (std::exchange(_lastQueueInputFrame, frame) == frame && limitOneInputPerFrame) return;
    // Must come before the command is made, as the teleport is dated to the first command that
    // follows it. An owner has no corrections to replay after, so it notes none.
    if (!isOwner()) NoteTeleport();

    NetworkPlayerCommand command = NetworkPlayerCommand::Create();
    command.Input =
        MakeInput(playerController->TakeMovementStep(NetworkTime::deltaTime()), playerController->MakeActionStep());
    entity()->QueueInput(command);
}

void NetworkPlayerView::ExecuteCommand(engine::NetworkCommand& command, bool resetState) {
    auto* playerCommand = dynamic_cast<NetworkPlayerCommand*>(&command);
    CharacterMovementController* movement = movementController();
    if (!enabled() || !isInitialized() || !playerCommand || !movement) return;
    if (resetState) {
        Correct(*playerCommand, *movement);
    } else {
        ProcessNetworkPlayerCommand(*playerCommand, *movement);
    }
    // Taken after a correction as well as after a run, so that `NoteTeleport` sees only what moved
    // the character in between.
    _positionAfterCommand = movement->node().position();
}

void NetworkPlayerView::ProcessNetworkPlayerCommand(NetworkPlayerCommand& command,
                                                    CharacterMovementController& movement) {
    // Say a teleport is dated 120 and a correction goes back to 117. Commands 118 and 119 are
    // replayed from the old place, 120 first jumps and clears `isDue`, and 121 goes on from there.
    // The exchange stands last, so an earlier command cannot use the mark up.
    if (_teleport && command.serverFrame >= _teleport->serverFrame && std::exchange(_teleport->isDue, false)) {
        movement.SetPosition(_teleport->position);
    }
    {
        // The block ends before the action runs. `PositionAtFrame` adds its displacement to the
        // present position, so a neighbour still rewound would be shifted twice.
        const RewoundNeighbours rewound(movement.node(), command.serverFrame);
        playerController->UpdateMovement(MovementStepOf(command.Input));
    }
    playerController->UpdateAction(ActionStepOf(command));
    // On the server this is the result that later corrects the client.
    SetMovementSnapshotToCommandResult(movement.GetState(), command.Result);
}

void NetworkPlayerView::Correct(const NetworkPlayerCommand& command, CharacterMovementController& movement) {
    movement.SetState(GetMovementSnapshotFromCommandResult(command.Result));
    // A result from the teleport's frame or later already reflects what the server made of it, so
    // nothing is left to repeat. An earlier one has undone the jump, and the replay must make it
    // again.
    if (_teleport && command.serverFrame >= _teleport->serverFrame) _teleport.reset();
    if (_teleport) _teleport->isDue = true;
}

void NetworkPlayerView::NoteTeleport() {
    const Vec3 position = playerController->node().position();
    // At a limit of 0.5, a shift of 0.3 is ignored and one of 0.8 is noted. A new teleport
    // replaces one still pending.
    if (_positionAfterCommand && engine::Distance(*_positionAfterCommand, position) > kLeastTeleport) {
        _teleport = Teleport{NetworkTime::frameCount(), position};
    }
}

// Forces

void NetworkPlayerView::RouteForces(bool toController) {
    // While forces are routed, the damage force reaches the controller with the hurt event;
    // applied here too, it would count twice.
    if (gameEntity) gameEntity->ignoreDamageForce = toController;
    CharacterMovementController* movement = movementController();
    if (!movement) return;
    // Removed first in either case, so that repeated calls never leave a handler registered twice.
    movement->AttemptAddForceEvent.RemoveAll(this);
    movement->AttemptSetForceEvent.RemoveAll(this);
    movement->AttemptCancelForceEvent.RemoveAll(this);
    if (!toController) return;
    movement->AttemptAddForceEvent.Add(this, &NetworkPlayerView::OnAttemptAddForce);
    movement->AttemptSetForceEvent.Add(this, &NetworkPlayerView::OnAttemptSetForce);
    movement->AttemptCancelForceEvent.Add(this, &NetworkPlayerView::OnAttemptCancelForce);
}

void NetworkPlayerView::SendNetworkEntityAddForceEvent(Vec3 force, bool shouldResetCurrentForce) const {
    auto event = NetworkEntityAddForceEvent::Create(entity(), engine::EntityEventTargets::OnlyController);
    event.force = force;
    event.shouldResetCurrentForce = shouldResetCurrentForce;
    event.Send();
}

void NetworkPlayerView::OnEvent(const NetworkEntityAddForceEvent& event) {
    TakeForce(event.force, event.shouldResetCurrentForce);
}

void NetworkPlayerView::OnEvent(const NetworkEntityHurtEvent& event) {
    NetworkCharacterView::OnEvent(event);
    // Without this test a hit with no force would still cancel the force now acting.
    if (engine::LengthSquared(event.damageForce) > 0.0f) TakeForce(event.damageForce, true);
}

void NetworkPlayerView::TakeForce(Vec3 force, bool shouldResetCurrentForce) const {
    if (!hasControl() || !playerController) return;
    // The two flags of a request meet here: adding a force skips the cancelling, setting one does
    // both, and a bare cancel comes as a zero force and stops after this line.
    if (shouldResetCurrentForce) playerController->TriggerCancelForce();
    if (engine::LengthSquared(force) > 0.0f) playerController->AddInputForce(force);
}

}  // namespace kestrelfall
