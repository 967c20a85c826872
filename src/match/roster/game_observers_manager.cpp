/*
 * Works out when all observers of the current session are ready and raises an event for it. The
 * check runs after each ready report and when the map loads, and each time it succeeds the event
 * is raised again, so listeners must cope with repeats.
 */
#include "match/roster/game_observers_manager.h"

#include "match/core/online_link.h"
#include "match/maps/game_map_manager.h"
#include "match/session/game_session_manager.h"

namespace kestrelfall {

ENGINE_TYPE(GameObserversManager, engine::Component) {}

void GameObserversManager::OnFirstFrame() {
    NetworkNotices::Get().PlayerReadyToStartGameEvent.Add(this, &GameObserversManager::OnObserverReadyToStartGame);
    if (GameMapManager* maps = GameCore::MapManager()) {
        maps->MapLoadedEvent.Add(this, &GameObserversManager::OnGameMapLoaded);
        // Covers a map that finished loading before the subscription above.
        if (maps->isMapLoaded()) TryCheckAndInvokeAllObserversReadyToStartGameEvent();
    }
    const GameSession* session = GameSessionManager::currentSession();
    // With no observers there is nobody to send a report, so the event is raised at once.
    if (session && session->observers().empty()) OnAllObserversReadyToStartGame();
}

void GameObserversManager::OnObserverReadyToStartGame(const std::string& playerId) {
    // Noted before the check, so that the last missing report completes the set.
    _readyReports.Note(playerId);
    TryCheckAndInvokeAllObserversReadyToStartGameEvent();
}

bool GameObserversManager::CheckIsAllObserversReadyToStartGame() const {
    const GameSession* session = GameSessionManager::currentSession();
    return session && _readyReports.Cover(session->observers());
}

void GameObserversManager::TryCheckAndInvokeAllObserversReadyToStartGameEvent() {
    if (CheckIsAllObserversReadyToStartGame()) OnAllObserversReadyToStartGame();
}

}  // namespace kestrelfall
