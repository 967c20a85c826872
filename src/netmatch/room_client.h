#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/net/token.h"
#include "framework/views/singleton.h"
#include "netschema/listener_bases.h"

// An older way into a room, by name and password, for developers' tools. Matches go through `GameClientLauncher`, and
// whoever uses these tokens has to register them.
namespace kestrelfall {

struct RoomProtocolToken : engine::INetworkToken {
    std::string roomName;
    std::string roomPassword;

    void Write(engine::PacketWriter& packet) override;
    void Read(engine::PacketReader& packet) override;
};

struct SpectateToken final : RoomProtocolToken {};

struct PlayerJoinGameRequest {
    std::string playerId;
    std::optional<int> teamId;
};

struct RoomInfo {
    std::string id;
    std::string password;
    std::string status;
    std::string code;
};

struct Room {
    std::vector<RoomInfo> rooms;
};

class ClientSide : public NetworkGlobalListenerBase {
public:
    std::string roomName;
    std::string password;

    static ClientSide* Instance() { return SingletonSlot<ClientSide>::registered(); }

    /// Starts the layer as a client, unless it is running.
    void Connect(std::string name, std::string roomPassword);
    /// Waits for the first sessions to be listed, and joins the room or else shuts the layer down.
    engine::Routine ConnectToRoom() const;

    void OnCreate() override;

private:
    void JoinListedRoom() const;
};

class ClientCallback : public NetworkGlobalListenerBase {};
class PlayerToken : public engine::Component {};

}  // namespace kestrelfall
