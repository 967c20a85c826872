#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/resources/equipment_definition.h"
#include "engine/net/token.h"
#include "match/session/connection_reasons.h"
#include "match/session/game_session_player.h"

// The tokens of joining and leaving. Those that describe entities and results are in netmatch/.
namespace kestrelfall {

/// A client's request to join. Its password and its token are secrets: never log them.
struct NetworkPlayerConnectionToken final : engine::INetworkToken {
    std::string playerId;
    std::string playerName;
    std::string characterDefinitionId;
    std::string roomPassword;
    std::string token;  ///< From matchmaking.
    bool useCustomTeamId = false;
    int customTeamId = -1;
    EquipmentList equipments;

    /// 0 asks to observe. Ordinary clients send a negative team, which asks for nothing.
    std::optional<int> requestedTeam() const {
        return useCustomTeamId && customTeamId >= 0 ? std::optional(customTeamId) : std::nullopt;
    }
    /// The first, or null.
    const EquipmentEntry* GetEquipmentOfType(EquipmentType equipmentType) const;

    void Write(engine::PacketWriter& packet) override;
    void Read(engine::PacketReader& packet) override;
};

struct NetworkPlayerDisconnectToken final : engine::INetworkToken {
    DisconnectReason disconnectReason;
    std::string message;

    explicit NetworkPlayerDisconnectToken(DisconnectReason reason = DisconnectReason::Unknown, std::string message = {})
        : disconnectReason(reason), message(std::move(message)) {}

    std::string ToString() const;

    void Write(engine::PacketWriter& packet) override;
    void Read(engine::PacketReader& packet) override;
};

struct NetworkConnectionRefusedToken final : engine::INetworkToken {
    ConnectionRefusedReason reason;

    explicit NetworkConnectionRefusedToken(ConnectionRefusedReason reason = ConnectionRefusedReason::Unknown)
        : reason(reason) {}

    void Write(engine::PacketWriter& packet) override;
    void Read(engine::PacketReader& packet) override;
};

/// What a server tells the world about its match.
struct NetworkGameSessionInfoToken final : engine::INetworkToken {
    std::string gameModeId;
    std::string mapId;
    bool isEsportMode = false;

    // For the server's own use: these never travel.
    std::string roomName;
    std::string roomPassword;

    // Taken from the current session each time that the token is written.
    bool isSessionStarted = false;
    bool isGameSceneLoaded = false;
    std::vector<GameSessionPlayer> sessionPlayers;

    void Write(engine::PacketWriter& packet) override;
    void Read(engine::PacketReader& packet) override;
};

namespace ProtocolTokenUtils {
/// A count, and then each entry's id and level.
void WriteEquipments(const EquipmentList& equipments, engine::PacketWriter& packet);
EquipmentList ReadEquipments(engine::PacketReader& packet);
}  // namespace ProtocolTokenUtils

}  // namespace kestrelfall
