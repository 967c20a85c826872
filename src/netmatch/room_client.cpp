/*
 * Joins a room by name and password. `Connect` stores both and starts the client, but does not run
 * `ConnectToRoom`, which the caller has to do. That routine polls until sessions are listed, then
 * looks the name up and joins with a token that carries both strings.
 */
#include "netmatch/room_client.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/net/network.h"
#include "engine/net/packet.h"

namespace kestrelfall {
namespace {

using engine::network;

// With 20 waits of 2 seconds, the search gives up after about 40 seconds.
constexpr int kMaxWaits = 20;
constexpr float kWaitSeconds = 2.0f;

}  // namespace

ENGINE_TYPE(RoomInfo) {
    type.Field("id", &RoomInfo::id);
    type.Field("password", &RoomInfo::password);
    type.Field("status", &RoomInfo::status);
    type.Field("code", &RoomInfo::code);
}

ENGINE_TYPE(Room) { type.Field("rooms", &Room::rooms); }
ENGINE_TYPE(ClientCallback, NetworkGlobalListenerBase) {}
ENGINE_TYPE(PlayerToken, engine::Component) {}

ENGINE_TYPE(ClientSide, NetworkGlobalListenerBase) {
    type.Field("_roomName", &ClientSide::roomName);
    type.Field("_password", &ClientSide::password);
}

void RoomProtocolToken::Write(engine::PacketWriter& packet) {
    packet.WriteString(roomName);
    packet.WriteString(roomPassword);
}

// Reads in the order that `Write` uses; otherwise the name and the password would change places.
void RoomProtocolToken::Read(engine::PacketReader& packet) {
    roomName = packet.ReadString();
    roomPassword = packet.ReadString();
}

void ClientSide::OnCreate() {
    // The first instance outlives scene changes, so a copy in a later scene finds it and removes
    // itself, leaving its node in place.
    if (Instance()) return DestroyComponent();
    SingletonSlot<ClientSide>::Register(this);
    node().KeepAcrossScenes();
}

void ClientSide::Connect(std::string name, std::string roomPassword) {
    roomName = std::move(name);
    password = std::move(roomPassword);
    // If the layer already runs, only the stored name and password change.
    if (!network().isRunning()) network().StartClient();
}

engine::Routine ClientSide::ConnectToRoom() const {
    for (int waits = 0; waits < kMaxWaits; ++waits) {
        // An empty list means waiting on, but the first list with entries decides: a room absent
        // from it is not waited for.
        if (network().isClient() && !network().sessions().empty()) co_return JoinListedRoom();
        co_await engine::Seconds(kWaitSeconds);
    }
    engine::log::Info("No session running");
    network().Shutdown();
}

void ClientSide::JoinListedRoom() const {
    const auto sessions = network().sessions();
    if (std::ranges::find(sessions, roomName, &engine::NetworkSession::name) == sessions.end()) {
        engine::log::Info("Can't find room {}", roomName);
        return network().Shutdown();
    }
    const auto token = std::make_shared<SpectateToken>();
    token->roomName = roomName;
    token->roomPassword = password;
    try {
        network().JoinSession(roomName, token);
    } catch (const engine::NetworkException& error) {
        engine::log::Warning("{}", error.what());
        network().Shutdown();
    }
}

}  // namespace kestrelfall
