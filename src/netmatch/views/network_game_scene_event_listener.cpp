/*
 * Sets a match up as peers finish loading the network scene. When the local load ends, the server
 * starts the game mode and passes on the players and observers the session already holds, and then
 * each connected peer loads the map named in the token. When a remote load ends, the session is
 * searched for that connection, and the player or observer found is set up alone.
 */
#include "netmatch/views/network_game_scene_event_listener.h"

#include "engine/core/registry.h"
#include "engine/net/network.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/maps/game_map_manager.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"
#include "match/session/session_tokens.h"

namespace kestrelfall {
namespace {

// The mode starts even when there is no session. With one, the notice that the scene has loaded
// comes last, after the players and observers have been handed over.
void SetUpMatch(GameManager& game, const std::string& gameModeId) {
    game.StartGameMode(gameModeId, /*isOfflineMode=*/false);
    GameSession* session = GameSessionManager::currentSession();
    if (!session) return;
    if (GamePlayersManager* players = GameCore::PlayersManager()) {
        players->SetupPlayers(session->players());
        players->SetupObservers(session->observers());
    }
    session->NotifyGameSceneLoaded();
}

}  // namespace

ENGINE_TYPE(NetworkGameSceneEventListener, NetworkGlobalListenerBase) {}

void NetworkGameSceneEventListener::SceneLoadLocalDone(const std::string&, const engine::TokenPtr& token) {
    GameManager* game = GameCore::GameManager();
    const bool isServer = engine::network().isServer();
    if (!isServer && !engine::network().isConnected()) {  // The server has gone while this loaded: there is no match.
        if (game) game->Exit({});
        return;
    }

    const auto info = engine::TokenAs<NetworkGameSessionInfoToken>(token);
    if (!info) return;
    if (game && isServer) SetUpMatch(*game, info->gameModeId);
    if (GameMapManager* maps = GameCore::MapManager()) maps->LoadMap(info->mapId);
}

void NetworkGameSceneEventListener::SceneLoadRemoteDone(engine::NetworkConnection& connection,
                                                        const engine::TokenPtr&) {
    const GameSession* session = GameSessionManager::currentSession();
    GamePlayersManager* players = GameCore::PlayersManager();
    if (!session || !players) return;
    // A connection found as a player is not looked up as an observer, and one that is neither is
    // passed over.
    if (const GameSessionPlayer* player = session->GetPlayer(&connection)) {
        players->SetupPlayer(*player);
    } else if (const GameSessionObserver* observer = session->GetObserver(&connection)) {
        players->SetupObserver(observer->playerId);
    }
}

}  // namespace kestrelfall
