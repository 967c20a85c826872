/*
 * Describes the party lobby's calls as compile-time data: a path for each, and the members that
 * its request and reply may hold. A record only views its field array, so each array is a named
 * constant that stands before the endpoint using it. A call that carries nothing names kNothing,
 * which is still a declared record: a member outside the common request ones is a mismatch there.
 */
#pragma once

#include "backendschema/endpoint.h"

// The party lobby.
namespace kestrelfall::api {

/// Another player: whom to invite or kick, or who invited.
inline constexpr Field kPlayerId{.name = "PlayerId", .kind = Field::Kind::Int, .min = -1};
/// The character and skin that a player brings, as a `PlayerData`.
inline constexpr Field kPlayerData{.name = "PlayerData", .kind = Field::Kind::Object};

/// The lobby's members, each as a `LobbyPlayerResponse`; empty outside a lobby.
inline constexpr Field kLobbyPlayers{.name = "LobbyPlayers", .kind = Field::Kind::List};

inline constexpr Field kCurrentLobbyStateReply[] = {kLobbyPlayers};
// The one endpoint here that sets its verb; the others keep the default of Endpoint.
inline constexpr Endpoint kCurrentLobbyState{.path = "Client/Lobby/CurrentLobbyState",
                                             .verb = Verb::Read,
                                             .request = kNothing,
                                             .reply = {kCurrentLobbyStateReply}};

// Text is the default kind, so the two names give only their length in bytes.
inline constexpr Field kCreateLobbyRequest[] = {
    {.name = "GameMode", .maxLength = 32}, {.name = "Region", .maxLength = 32}, kPlayerData};
inline constexpr Endpoint kCreateLobby{
    .path = "Client/Lobby/Create", .request = {kCreateLobbyRequest}, .reply = kNothing};

// The LobbyInvite notification carries a LobbyId and a LobbyTicket under these same names.
inline constexpr Field kJoinLobbyRequest[] = {
    {.name = "LobbyId", .kind = Field::Kind::Int, .min = -1}, {.name = "LobbyTicket", .maxLength = 64}, kPlayerData};
inline constexpr Field kJoinLobbyReply[] = {kLobbyPlayers};
inline constexpr Endpoint kJoinLobby{
    .path = "Client/Lobby/Join", .request = {kJoinLobbyRequest}, .reply = {kJoinLobbyReply}};

inline constexpr Endpoint kQuitLobby{.path = "Client/Lobby/Quit", .request = kNothing, .reply = kNothing};

inline constexpr Field kInviteToLobbyRequest[] = {kPlayerId};
inline constexpr Endpoint kInviteToLobby{
    .path = "Client/Lobby/Invite", .request = {kInviteToLobbyRequest}, .reply = kNothing};

// The bound counts bytes, not characters: 50 characters of three bytes each make 150 and exceed
// it. The path lies under Client/Friend, unlike the others here.
inline constexpr Field kRejectLobbyInviteRequest[] = {kPlayerId, {.name = "Reason", .maxLength = 128}};
inline constexpr Endpoint kRejectLobbyInvite{
    .path = "Client/Friend/RejectLobbyInvite", .request = {kRejectLobbyInviteRequest}, .reply = kNothing};

inline constexpr Field kKickFromLobbyRequest[] = {kPlayerId};
inline constexpr Endpoint kKickFromLobby{
    .path = "Client/Lobby/Kick", .request = {kKickFromLobbyRequest}, .reply = kNothing};
inline constexpr Endpoint kLobbyReady{.path = "Client/Lobby/Ready", .request = kNothing, .reply = kNothing};
inline constexpr Endpoint kLobbyNotReady{.path = "Client/Lobby/NotReady", .request = kNothing, .reply = kNothing};
inline constexpr Endpoint kStartLobby{.path = "Client/Lobby/Start", .request = kNothing, .reply = kNothing};

// Create and Join use the same kPlayerData, so a change to that field reaches all three requests.
inline constexpr Field kUpdateLobbyConfigRequest[] = {kPlayerData};
inline constexpr Endpoint kUpdateLobbyConfig{
    .path = "Client/Lobby/UpdateConfig", .request = {kUpdateLobbyConfigRequest}, .reply = kNothing};

inline constexpr Endpoint kAbandonLobby{.path = "Client/Lobby/Abandon", .request = kNothing, .reply = kNothing};

}  // namespace kestrelfall::api
