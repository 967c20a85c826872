#pragma once

#include "backendschema/endpoint.h"

// The party lobby.
namespace kestrelfall::api {

inline constexpr Endpoint kCurrentLobbyState{"Client/Lobby/CurrentLobbyState", Role::Player, Verb::Read};
inline constexpr Endpoint kCreateLobby{"Client/Lobby/Create"};
inline constexpr Endpoint kJoinLobby{"Client/Lobby/Join"};
inline constexpr Endpoint kQuitLobby{"Client/Lobby/Quit"};
inline constexpr Endpoint kInviteToLobby{"Client/Lobby/Invite"};
inline constexpr Endpoint kRejectLobbyInvite{"Client/Friend/RejectLobbyInvite"};
inline constexpr Endpoint kKickFromLobby{"Client/Lobby/Kick"};
inline constexpr Endpoint kLobbyReady{"Client/Lobby/Ready"};
inline constexpr Endpoint kLobbyNotReady{"Client/Lobby/NotReady"};
inline constexpr Endpoint kStartLobby{"Client/Lobby/Start"};
inline constexpr Endpoint kUpdateLobbyConfig{"Client/Lobby/UpdateConfig"};
inline constexpr Endpoint kAbandonLobby{"Client/Lobby/Abandon"};

}  // namespace kestrelfall::api
