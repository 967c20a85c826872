#pragma once

#include <string>
#include <vector>

#include "match/session/session_tokens.h"
#include "netschema/listener_bases.h"

namespace kestrelfall {

class GameClientLauncher;
class GameServerLauncher;

/// Starts a server, or a client that joins a room by name, with tokens from the scene and no backend.
class CustomNetworkStartController : public NetworkGlobalListenerBase {
public:
    bool isServer = true;
    bool startAutomatically = false;
    engine::Ref<GameServerLauncher> serverLauncher;
    engine::Ref<GameClientLauncher> clientLauncher;
    NetworkPlayerConnectionToken playerConnectionToken;
    /// A client takes only the room's name from it.
    NetworkGameSessionInfoToken gameSessionInfoToken;

    // Each does nothing without its launcher.
    void StartServer() const;
    void StartClient();
    /// The name too.
    void UpdatePlayerId(const std::string& playerId);

    void OnFirstFrame() override;

private:
    void OnSessionListUpdated(const std::vector<engine::NetworkSession>& sessions) const;
};

/// Its node exists only on a running server.
class ServerSceneObject : public engine::Component {
public:
    bool attachOnLoad = false;  ///< Replicates it.

    void OnCreate() override;
};

class ServerCallback : public NetworkGlobalListenerBase {};

}  // namespace kestrelfall
