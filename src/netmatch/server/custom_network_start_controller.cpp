/*
 * Starts a server or a client launcher from values set in the scene, on the first frame if asked
 * to, or when StartServer or StartClient is called. Either launcher gets its token before it is
 * started. The client side then works by event: each new session list is searched for the wanted
 * room, which is joined when it turns up. ServerSceneObject, apart from this, removes its node
 * wherever no server runs.
 */
#include "netmatch/server/custom_network_start_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/net/network.h"
#include "netmatch/game_client_launcher.h"
#include "netmatch/server/game_server_launcher.h"

namespace kestrelfall {

ENGINE_TYPE(CustomNetworkStartController, NetworkGlobalListenerBase) {
    using Self = CustomNetworkStartController;
    type.Field("isServer", &Self::isServer);
    type.Field("startAutomatically", &Self::startAutomatically);
    type.Field("serverLauncher", &Self::serverLauncher);
    type.Field("clientLauncher", &Self::clientLauncher);
    type.Field("playerConnectionToken", &Self::playerConnectionToken);
    type.Field("gameSessionInfoToken", &Self::gameSessionInfoToken);
    type.Method("StartServer", &Self::StartServer);
    type.Method("StartClient", &Self::StartClient);
    type.Method("UpdatePlayerId", &Self::UpdatePlayerId);
}

void CustomNetworkStartController::OnFirstFrame() {
    if (startAutomatically) isServer ? StartServer() : StartClient();
}

void CustomNetworkStartController::StartServer() const {
    if (!serverLauncher) return;
    serverLauncher->node().SetActive(true);
    serverLauncher->UpdateNetworkGameSceneSetupToken(gameSessionInfoToken);
    serverLauncher->StartLauncher();
}

void CustomNetworkStartController::StartClient() {
    if (!clientLauncher) return;
    // Subscribed before the launcher starts, so that the first session list is not missed.
    // AddUnique keeps a second StartClient from making the handler run twice for each list.
    clientLauncher->SessionListUpdatedEvent.AddUnique(this, &CustomNetworkStartController::OnSessionListUpdated);
    clientLauncher->node().SetActive(true);
    clientLauncher->UpdatePlayerConnectionToken(playerConnectionToken);
    clientLauncher->StartLauncher();
}

void CustomNetworkStartController::UpdatePlayerId(const std::string& playerId) {
    playerConnectionToken.playerId = playerConnectionToken.playerName = playerId;
}

void CustomNetworkStartController::OnSessionListUpdated(const std::vector<engine::NetworkSession>& sessions) const {
    engine::log::Info("OnSessionListUpdated: {}", sessions.size());
    // The name must match exactly. When no session has it, nothing happens until the next list
    // arrives.
    const auto room = std::ranges::find(sessions, gameSessionInfoToken.roomName, &engine::NetworkSession::name);
    if (room != sessions.end()) clientLauncher->JoinSession(*room);
}

ENGINE_TYPE(ServerSceneObject, engine::Component) { type.Field("attachOnLoad", &ServerSceneObject::attachOnLoad); }

// The check is made once, at creation, so the server must be running before the node is created,
// or the node is destroyed there too.
void ServerSceneObject::OnCreate() {
    if (!GameServerLauncher::IsStarted()) return node().Destroy();
    node().SetParent(nullptr);
    if (attachOnLoad) engine::network().Attach(node());
}

ENGINE_TYPE(ServerCallback, NetworkGlobalListenerBase) {}

}  // namespace kestrelfall
