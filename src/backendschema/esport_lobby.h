#pragma once

#include <span>

#include "backendschema/accounts.h"
#include "backendschema/endpoint.h"
#include "backendschema/party_lobby.h"

// The esport lobby: its marshal, its observers and its players.
namespace kestrelfall::api {

/// A lobby's four digits, and a role's four.
inline constexpr Field kCode{.name = "Code", .maxLength = 16};
inline constexpr Field kPass{.name = "Pass", .maxLength = 16};
/// The lobby's team names, as "A|B".
inline constexpr Field kLobbyName{.name = "Name", .maxLength = 64};
/// A marshal's, observer's or player's id, what they are ("GameMarshall", "Observer", "TeamA" or "TeamB") and the
/// name that the lobby shows; an observer chooses its own.
inline constexpr Field kMemberId{.name = "Id", .kind = Field::Kind::Int, .min = -1};
inline constexpr Field kMemberType{.name = "Type"};
inline constexpr Field kDisplayName{.name = "DisplayName", .maxLength = 32};
inline constexpr Field kLobbyId{.name = "LobbyId", .kind = Field::Kind::Int};

/// A marshal's or observer's session, as an `EsportBroadcastMemberInfoResponse`; a change of the observer's name is
/// answered with the first three.
inline constexpr Field kEsportSessionReply[] = {
    kMemberId, kMemberType, kDisplayName, {.name = "SessionTicket"}, kLobbyId};
/// A lobby, as an `EsportLobbyFullInfoResponse`: the first eight are the lobby as its marshal made it (an
/// `EsportLobbySimpleInfoResponse`), the rest who is in it.
inline constexpr Field kEsportLobbyReply[] = {kMemberId,
                                              kCode,
                                              kLobbyName,
                                              {.name = "Status"},
                                              {.name = "ObserverPass"},
                                              {.name = "TeamAPass"},
                                              {.name = "TeamBPass"},
                                              {.name = "Score"},
                                              {.name = "GameMarshall", .kind = Field::Kind::Object},
                                              {.name = "Observers", .kind = Field::Kind::List},
                                              {.name = "TeamA", .kind = Field::Kind::List},
                                              {.name = "TeamB", .kind = Field::Kind::List}};
inline constexpr Record kEsportLobbySimpleReply{std::span(kEsportLobbyReply).first<8>()};

inline constexpr Field kMarshalLoginRequest[] = {{.name = "Username", .maxLength = 64, .credential = true},
                                                 {.name = "Password", .maxLength = 128}};
inline constexpr Endpoint kMarshalLogin{.path = "Esports/GameMarshall/Login",
                                        .role = Role::Anyone,
                                        .request = {kMarshalLoginRequest},
                                        .reply = {kEsportSessionReply}};

inline constexpr Field kMarshalCreateLobbyRequest[] = {kLobbyName};
inline constexpr Endpoint kMarshalCreateLobby{.path = "Esports/GameMarshall/Lobby/Create",
                                              .role = Role::Marshal,
                                              .request = {kMarshalCreateLobbyRequest},
                                              .reply = kEsportLobbySimpleReply};

inline constexpr Endpoint kMarshalLobby{.path = "Esports/GameMarshall/Lobby",
                                        .role = Role::Marshal,
                                        .verb = Verb::Read,
                                        .request = kNothing,
                                        .reply = {kEsportLobbyReply}};
inline constexpr Endpoint kMarshalQuitLobby{
    .path = "Esports/GameMarshall/Lobby/Quit", .role = Role::Marshal, .request = kNothing, .reply = kNothing};

/// A marshal's poll and an observer's are a player's.
inline constexpr Endpoint kMarshalPing{
    .path = "Esports/GameMarshall/Ping", .role = Role::Marshal, .request = {kPingRequest}, .reply = {kPingReply}};

inline constexpr Field kMarshalKickRequest[] = {kMemberId};
inline constexpr Endpoint kMarshalKick{.path = "Esports/GameMarshall/Lobby/Kick",
                                       .role = Role::Marshal,
                                       .request = {kMarshalKickRequest},
                                       .reply = kNothing};

inline constexpr Field kMarshalUpdateLobbyRequest[] = {kLobbyName, {.name = "Score", .maxLength = 32}};
inline constexpr Endpoint kMarshalUpdateLobby{.path = "Esports/GameMarshall/Lobby/Update",
                                              .role = Role::Marshal,
                                              .request = {kMarshalUpdateLobbyRequest},
                                              .reply = kEsportLobbySimpleReply};

inline constexpr Endpoint kMarshalStartLobby{
    .path = "Esports/GameMarshall/Lobby/Start", .role = Role::Marshal, .request = kNothing, .reply = kNothing};
inline constexpr Endpoint kMarshalEndMatch{
    .path = "Esports/GameMarshall/Lobby/EndMatch", .role = Role::Marshal, .request = kNothing, .reply = kNothing};

inline constexpr Field kObserverJoinLobbyRequest[] = {kCode, kPass, kDisplayName};
inline constexpr Endpoint kObserverJoinLobby{.path = "Esports/Observer/Lobby/Join",
                                             .role = Role::Observer,
                                             .request = {kObserverJoinLobbyRequest},
                                             .reply = {kEsportSessionReply}};

inline constexpr Endpoint kObserverLobby{.path = "Esports/Observer/Lobby",
                                         .role = Role::Observer,
                                         .verb = Verb::Read,
                                         .request = kNothing,
                                         .reply = {kEsportLobbyReply}};
inline constexpr Endpoint kObserverQuitLobby{
    .path = "Esports/Observer/Lobby/Quit", .role = Role::Observer, .request = kNothing, .reply = kNothing};
inline constexpr Endpoint kObserverPing{
    .path = "Esports/Observer/Ping", .role = Role::Observer, .request = {kPingRequest}, .reply = {kPingReply}};

inline constexpr Field kObserverUpdateRequest[] = {kDisplayName};
inline constexpr Endpoint kObserverUpdate{.path = "Esports/Observer/Update",
                                          .role = Role::Observer,
                                          .request = {kObserverUpdateRequest},
                                          // The session, of which the host sends the member's id, role and new name.
                                          .reply = {kEsportSessionReply}};

inline constexpr Field kPlayerJoinEsportLobbyRequest[] = {kCode, kPass, kPlayerData};
/// The player in the lobby, as an `EsportLobbyPlayerResponse`.
inline constexpr Field kPlayerJoinEsportLobbyReply[] = {kMemberId,
                                                        kMemberType,
                                                        kDisplayName,
                                                        kLobbyId,
                                                        {.name = "PlayerTeam"},
                                                        kPlayerData,
                                                        {.name = "IsOnline", .kind = Field::Kind::Bool},
                                                        {.name = "Ready", .kind = Field::Kind::Int},
                                                        {.name = "LastPing"}};
inline constexpr Endpoint kPlayerJoinEsportLobby{.path = "Esports/Player/Lobby/Join",
                                                 .request = {kPlayerJoinEsportLobbyRequest},
                                                 .reply = {kPlayerJoinEsportLobbyReply}};

inline constexpr Endpoint kPlayerEsportLobby{
    .path = "Esports/Player/Lobby", .verb = Verb::Read, .request = kNothing, .reply = {kEsportLobbyReply}};
inline constexpr Endpoint kPlayerQuitEsportLobby{
    .path = "Esports/Player/Lobby/Quit", .request = kNothing, .reply = kNothing};
inline constexpr Endpoint kPlayerEsportReady{
    .path = "Esports/Player/Lobby/Ready", .request = kNothing, .reply = kNothing};
inline constexpr Endpoint kPlayerEsportNotReady{
    .path = "Esports/Player/Lobby/NotReady", .request = kNothing, .reply = kNothing};

inline constexpr Field kPlayerUpdateEsportLobbyRequest[] = {kPlayerData};
inline constexpr Endpoint kPlayerUpdateEsportLobby{
    .path = "Esports/Player/Lobby/Update", .request = {kPlayerUpdateEsportLobbyRequest}, .reply = kNothing};

/// The same call in each esport role; a player polls as every player does.
struct ByEsportRole {
    const Endpoint& marshal;
    const Endpoint& observer;
    const Endpoint& player;
};
inline constexpr ByEsportRole kEsportLobby{kMarshalLobby, kObserverLobby, kPlayerEsportLobby};
inline constexpr ByEsportRole kQuitEsportLobby{kMarshalQuitLobby, kObserverQuitLobby, kPlayerQuitEsportLobby};
inline constexpr ByEsportRole kEsportPing{kMarshalPing, kObserverPing, kPing};

}  // namespace kestrelfall::api
