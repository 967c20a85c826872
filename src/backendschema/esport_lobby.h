#pragma once

#include "backendschema/accounts.h"
#include "backendschema/endpoint.h"

// The esport lobby: its marshal, its observers and its players.
namespace kestrelfall::api {

inline constexpr Endpoint kMarshalLogin{"Esports/GameMarshall/Login", Role::Anyone};
inline constexpr Endpoint kMarshalCreateLobby{"Esports/GameMarshall/Lobby/Create", Role::Marshal};
inline constexpr Endpoint kMarshalLobby{"Esports/GameMarshall/Lobby", Role::Marshal, Verb::Read};
inline constexpr Endpoint kMarshalQuitLobby{"Esports/GameMarshall/Lobby/Quit", Role::Marshal};
inline constexpr Endpoint kMarshalPing{"Esports/GameMarshall/Ping", Role::Marshal};
inline constexpr Endpoint kMarshalKick{"Esports/GameMarshall/Lobby/Kick", Role::Marshal};
inline constexpr Endpoint kMarshalUpdateLobby{"Esports/GameMarshall/Lobby/Update", Role::Marshal};
inline constexpr Endpoint kMarshalStartLobby{"Esports/GameMarshall/Lobby/Start", Role::Marshal};
inline constexpr Endpoint kMarshalEndMatch{"Esports/GameMarshall/Lobby/EndMatch", Role::Marshal};
inline constexpr Endpoint kObserverJoinLobby{"Esports/Observer/Lobby/Join", Role::Observer};
inline constexpr Endpoint kObserverLobby{"Esports/Observer/Lobby", Role::Observer, Verb::Read};
inline constexpr Endpoint kObserverQuitLobby{"Esports/Observer/Lobby/Quit", Role::Observer};
inline constexpr Endpoint kObserverPing{"Esports/Observer/Ping", Role::Observer};
inline constexpr Endpoint kObserverUpdate{"Esports/Observer/Update", Role::Observer};
inline constexpr Endpoint kPlayerJoinEsportLobby{"Esports/Player/Lobby/Join"};
inline constexpr Endpoint kPlayerEsportLobby{"Esports/Player/Lobby", Role::Player, Verb::Read};
inline constexpr Endpoint kPlayerQuitEsportLobby{"Esports/Player/Lobby/Quit"};
inline constexpr Endpoint kPlayerEsportReady{"Esports/Player/Lobby/Ready"};
inline constexpr Endpoint kPlayerEsportNotReady{"Esports/Player/Lobby/NotReady"};
inline constexpr Endpoint kPlayerUpdateEsportLobby{"Esports/Player/Lobby/Update"};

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
