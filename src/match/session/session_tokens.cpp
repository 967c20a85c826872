/*
 * Turns the messages of joining, leaving and match state into packets and back. A packet carries
 * no field names, so a token's Write and Read must handle the same fields in the same order. Ids
 * of modes, maps and characters travel as numbers through WriteId and ReadId, and loadouts go
 * through shared helpers. The match info token also looks outside itself: it takes its live part
 * from the current session while it is written. The ENGINE_TYPE blocks register fields by name and
 * have no part in the packet layout.
 */
#include "match/session/session_tokens.h"

#include <fmt/core.h>

#include <algorithm>

#include "content/resources/character_id.h"
#include "content/resources/inventory_resources.h"
#include "engine/net/packet.h"
#include "engine/net/properties.h"
#include "match/maps/game_map_manager.h"
#include "match/session/game_session_manager.h"
#include "match/session/game_session_player.h"

namespace kestrelfall {
namespace {

/// Far more than a loadout holds, and few enough to pass on to every other peer.
constexpr int kMaxEquipments = 32;

/// A name that is no member travels as -1, which no reader takes for one.
template <class Id>
void WriteId(std::string_view name, engine::PacketWriter& packet) {
    const std::optional<Id> id = engine::ParseEnum<Id>(name);
    packet.WriteInt(id ? static_cast<int>(*id) : -1);
}

// Gives the member's name, or the bare number as text when it has none. A mode that WriteId could
// not parse is sent as -1 and arrives as "-1", so the name is lost but the string is not empty.
template <class Id>
std::string ReadId(engine::PacketReader& packet) {
    const int number = packet.ReadInt();
    const std::string_view name = engine::EnumName(static_cast<Id>(number));
    return name.empty() ? std::to_string(number) : std::string(name);
}

}  // namespace

void ProtocolTokenUtils::WriteEquipments(const EquipmentList& equipments, engine::PacketWriter& packet) {
    // Null slots are skipped below, so they are left out of the count too: three slots with one
    // null give 2. A higher count would make the reader take the bytes that follow for another
    // entry.
    packet.WriteCount(equipments.size() - std::ranges::count(equipments, nullptr));
    for (const auto& equipment : equipments) {
        if (!equipment) continue;
        packet.WriteString(equipment->id);
        packet.WriteInt(equipment->level);
    }
}

EquipmentList ProtocolTokenUtils::ReadEquipments(engine::PacketReader& packet) {
    EquipmentList equipments(packet.ReadCount(kMaxEquipments));
    for (auto& equipment : equipments) {
        equipment = std::make_shared<EquipmentEntry>(packet.ReadString());
        equipment->level = packet.ReadInt();
    }
    return equipments;
}

// Walks the loadout in order and passes over null slots and ids whose definition is missing or is
// not an EquipmentDefinition. The pointer belongs to an entry in `equipments`, so don't keep it
// past a Read, which replaces the list.
const EquipmentEntry* NetworkPlayerConnectionToken::GetEquipmentOfType(EquipmentType equipmentType) const {
    for (const auto& equipment : equipments) {
        const auto* definition =
            equipment ? dynamic_cast<const EquipmentDefinition*>(InventoryResources::LoadItemDefinition(equipment->id))
                      : nullptr;
        if (definition && definition->equipmentType == equipmentType) return equipment.get();
    }
    return nullptr;
}

// Seats as scenes write them, for sessions made without the network. Tokens and connections never come from data.
ENGINE_TYPE(GameSessionPlayer) { ENGINE_FIELDS(playerId, playerName, characterId, teamId, playerType, equipments); }

ENGINE_TYPE(GameSessionObserver) { ENGINE_FIELDS(playerId, playerName); }

ENGINE_TYPE(NetworkPlayerConnectionToken) {
    type.Field("playerId", &NetworkPlayerConnectionToken::playerId);
    type.Field("playerName", &NetworkPlayerConnectionToken::playerName);
    type.Field("characterDefinitionId", &NetworkPlayerConnectionToken::characterDefinitionId);
    type.Field("roomPassword", &NetworkPlayerConnectionToken::roomPassword);
    type.Field("token", &NetworkPlayerConnectionToken::token);
    type.Field("useCustomTeamId", &NetworkPlayerConnectionToken::useCustomTeamId);
    type.Field("customTeamId", &NetworkPlayerConnectionToken::customTeamId);
    type.Field("equipments", &NetworkPlayerConnectionToken::equipments);
}

void NetworkPlayerConnectionToken::Write(engine::PacketWriter& packet) {
    for (const auto* text : {&playerId, &playerName, &characterDefinitionId, &roomPassword, &token})
        packet.WriteString(*text);
    // The flag and the team travel apart, and requestedTeam() weighs them together: true with 2
    // asks for team 2, true with -1 asks for nothing.
    packet.WriteBool(useCustomTeamId);
    packet.WriteInt(customTeamId);
    ProtocolTokenUtils::WriteEquipments(equipments, packet);
}

void NetworkPlayerConnectionToken::Read(engine::PacketReader& packet) {
    for (auto* text : {&playerId, &playerName, &characterDefinitionId, &roomPassword, &token})
        *text = packet.ReadString();
    useCustomTeamId = packet.ReadBool();
    customTeamId = packet.ReadInt();
    equipments = ProtocolTokenUtils::ReadEquipments(packet);
}

std::string NetworkPlayerDisconnectToken::ToString() const {
    return fmt::format("{0} {1}", engine::EnumName(disconnectReason), message);
}

void NetworkPlayerDisconnectToken::Write(engine::PacketWriter& packet) {
    packet.WriteString(engine::EnumName(disconnectReason));
    packet.WriteString(message);
}

void NetworkPlayerDisconnectToken::Read(engine::PacketReader& packet) {
    // The reason travels as its name, so a name that this build lacks becomes Unknown and the
    // message is still read.
    disconnectReason = engine::ParseEnum<DisconnectReason>(packet.ReadString()).value_or(DisconnectReason::Unknown);
    message = packet.ReadString();
}

void NetworkConnectionRefusedToken::Write(engine::PacketWriter& packet) { packet.WriteInt(static_cast<int>(reason)); }

void NetworkConnectionRefusedToken::Read(engine::PacketReader& packet) {
    reason = engine::properties::ReadMember<ConnectionRefusedReason>(packet);
}

ENGINE_TYPE(NetworkGameSessionInfoToken) {
    type.Field("gameModeId", &NetworkGameSessionInfoToken::gameModeId);
    type.Field("mapId", &NetworkGameSessionInfoToken::mapId);
    type.Field("isEsportMode", &NetworkGameSessionInfoToken::isEsportMode);
    type.Field("roomName", &NetworkGameSessionInfoToken::roomName);
    type.Field("roomPassword", &NetworkGameSessionInfoToken::roomPassword);
}

void NetworkGameSessionInfoToken::Write(engine::PacketWriter& packet) {
    // The token updates its own fields here, so writing changes it. Without a session the values
    // it already holds go out.
    if (const GameSession* session = GameSessionManager::currentSession()) {
        isSessionStarted = session->state() == GameSessionState::Started;
        isGameSceneLoaded = session->isGameSceneLoaded();
        sessionPlayers = session->players();
    }
    WriteId<GameModeId>(gameModeId, packet);
    WriteId<GameMapId>(mapId, packet);
    for (const bool flag : {isEsportMode, isSessionStarted, isGameSceneLoaded}) packet.WriteBool(flag);
    // Four values go out for each player. The match token, the connection, the type and the
    // equipment stay behind, so a reader's copy has an Undefined player type.
    packet.WriteCount(sessionPlayers.size());
    for (const GameSessionPlayer& player : sessionPlayers) {
        packet.WriteString(player.playerId);
        packet.WriteString(player.playerName);
        WriteId<CharacterId>(player.characterId, packet);
        packet.WriteInt(player.teamId);
    }
}

void NetworkGameSessionInfoToken::Read(engine::PacketReader& packet) {
    gameModeId = ReadId<GameModeId>(packet);
    mapId = ReadId<GameMapId>(packet);
    for (bool* flag : {&isEsportMode, &isSessionStarted, &isGameSceneLoaded}) *flag = packet.ReadBool();
    // Fresh players replace the old ones, so fields that are not sent fall back to their defaults
    // instead of keeping values from an earlier read.
    sessionPlayers.assign(packet.ReadCount(), {});
    for (GameSessionPlayer& player : sessionPlayers) {
        player.playerId = packet.ReadString();
        player.playerName = packet.ReadString();
        player.characterId = ReadId<CharacterId>(packet);
        player.teamId = packet.ReadInt();
    }
}

}  // namespace kestrelfall
