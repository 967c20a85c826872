#pragma once

#include <optional>

#include "entities/motion/character_movement_snapshot.h"
#include "netmatch/views/network_character_view.h"
#include "netschema/player_command.h"

namespace kestrelfall {

class CharacterMovementController;
class PlayerController;

/// Drives a character by commands. The peer that has control (the player's client, or the server for a bot) makes one
/// in each tick and runs it at once; the server runs it too, and its result corrects the client.
///
/// A force on a client's character is never applied where it arises: it goes to the client and comes back in a command,
/// so that both sides apply it once, and in the same step.
class NetworkPlayerView : public NetworkCharacterView {
public:
    engine::Ref<PlayerController> playerController;
    bool limitOneInputPerFrame = false;

    static CharacterMovementSnapshot GetMovementSnapshotFromCommandResult(const INetworkPlayerCommandResult& result);
    static void SetMovementSnapshotToCommandResult(const CharacterMovementSnapshot& snapshot,
                                                   INetworkPlayerCommandResult& result);

    /// For the owner.
    void SendNetworkEntityAddForceEvent(engine::Vec3 force, bool shouldResetCurrentForce) const;

    void OnFrame() override;
    void Detached() override;
    void SimulateController() override;
    void ExecuteCommand(engine::NetworkCommand& command, bool resetState) override;
    void OnEvent(const NetworkEntityAddForceEvent& event) override;
    void OnEvent(const NetworkEntityHurtEvent& event) override;

protected:
    void Initialize() override;
    void OnControllabilityChanged() override;

private:
    /// A move that the character made between two commands, as a blink is. The server makes the same one a round trip
    /// later, and until then every replay must make it again.
    struct Teleport {
        int serverFrame = 0;  ///< Of the first command after it.
        engine::Vec3 position;
        bool isDue = false;  ///< A correction has taken it back.
    };

    CharacterMovementController* movementController() const;
    void ProcessNetworkPlayerCommand(NetworkPlayerCommand& command, CharacterMovementController& movement);
    void Correct(const NetworkPlayerCommand& command, CharacterMovementController& movement);
    void NoteTeleport();

    void RouteForces(bool toController);
    void TakeForce(engine::Vec3 force, bool shouldResetCurrentForce) const;
    void OnAttemptAddForce(engine::Vec3 force) const { SendNetworkEntityAddForceEvent(force, false); }
    void OnAttemptSetForce(engine::Vec3 force) const { SendNetworkEntityAddForceEvent(force, true); }
    void OnAttemptCancelForce() const { SendNetworkEntityAddForceEvent({}, true); }

    int _lastQueueInputFrame = -1;
    std::optional<engine::Vec3> _positionAfterCommand;
    std::optional<Teleport> _teleport;
};

}  // namespace kestrelfall
