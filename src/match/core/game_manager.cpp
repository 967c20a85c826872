/*
 * Runs a match from the start of its mode to the exit. The owner creates the mode by id and a
 * client is handed one; both ways end in the same announcement, after which the mode's state
 * changes are relayed outward and the mode is updated each frame. Permission to start comes from
 * offline play, from players and observers both being ready, or from a timed fallback. Leaving
 * follows a single path: the exit stores the target scene, shuts networking down if it runs, and
 * the scene is loaded once that is done.
 */
#include "match/core/game_manager.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/navigation/navigation.h"
#include "engine/net/network.h"
#include "engine/scene/scenes.h"
#include "framework/views/game_scene_manager.h"
#include "match/core/game_core.h"
#include "match/core/game_scenes.h"
#include "match/core/game_time_manager.h"
#include "match/core/online_link.h"
#include "match/modes/game_mode_controller.h"
#include "match/modes/game_mode_definition.h"
#include "match/results/game_match_result.h"
#include "match/results/game_match_reward_notification_listener.h"
#include "match/roster/game_observers_manager.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"

namespace kestrelfall {

ENGINE_TYPE(GameManager, engine::Component) {
    type.Field("forceStartGameWhenReady", &GameManager::forceStartGameWhenReady);
    type.Field("forceStartGameDelay", &GameManager::forceStartGameDelay);
    type.Method("Exit", &GameManager::Exit);
}

void GameManager::OnFirstFrame() {
    // The bots' paths are planned where the match is owned: a client of a networked match has no use for a
    // navigation mesh, whose bake would hold up its loading of the map.
    engine::navigation::SetFirstFrameBakes([] { return !engine::network().isClient(); });
    NetworkNotices& network = NetworkNotices::Get();
    network.NetworkShutdownBeginEvent.Add(this, [this] {
        // If Exit came first, this shutdown is our own and the Exit below returns at once;
        // otherwise the network ended by itself and the exit starts here.
        _isBrokenOff = !_isExiting;
        Exit({});
    });
    network.NetworkShutdownDoneEvent.Add(this, &GameManager::LoadExitScene);
    if (GamePlayersManager* players = GameCore::PlayersManager()) {
        players->AllPlayersReadyToStartGameEvent.Add(this, [this] { NoteReady(_isAllPlayersReady); });
    }
    if (GameObserversManager* observers = GameObserversManager::instance()) {
        observers->AllObserversReadyToStartGameEvent.Add(this, [this] { NoteReady(_isAllObserversReady); });
    }
    const GameSession* session = GameSessionManager::currentSession();
    // Without a session, or in an esport one, listening for reward notifications is not started
    // here.
    if (session && !session->isEsportMode) GameMatchRewardNotificationListener::StartListen();
}

void GameManager::OnFrame() {
    if (_gameModeController) _gameModeController->UpdateController();
}

void GameManager::StartGameMode(std::string_view gameModeId, bool isOfflineMode) {
    if (_gameModeController) return engine::log::Warning("A game mode is loaded already.");
    GameModeController* controller = GameModeResources::InstantiateGameMode(gameModeId);
    if (!controller) return engine::log::Warning("Failed to load game mode: {}", gameModeId);

    // Stored before Initialize, so that code which asks this manager for its mode during setup
    // already finds it.
    _gameModeController = controller;
    // Offline all three flags are true and the mode may start when ready; online they begin false,
    // and this class gives permission later through AllowStart.
    controller->isOfflineMode = controller->isOwner = controller->allowStartGameWhenReady = isOfflineMode;
    controller->Initialize();
    AnnounceGameMode();

    auto* binding = controller->node().Get<NetworkGameModeBinding>();
    if (binding && !isOfflineMode) binding->AttachGameMode();
    if (forceStartGameWhenReady && !controller->allowStartGameWhenReady) BeginDelayForceStartGame();
}

void GameManager::SetGameModeController(GameModeController* controller) {
    if (!controller || _gameModeController) return;
    _gameModeController = controller;
    AnnounceGameMode();
}

void GameManager::AnnounceGameMode() {
    GameModeLoadedEvent.Raise();
    _gameModeController->GameStateChangedEvent.AddUnique(this, &GameManager::RelayGameState);
    // Sends the current state at once, so listeners that subscribed on the loaded event need not
    // wait for the first change.
    RelayGameState(gameState());
}

void GameManager::RelayGameState(GameState state) {
    GameStateChangedEvent.Raise(state);
    match_context::GameStateChangedEvent().Raise(state);
}

GameModeController* GameManager::gameModeController() const { return _gameModeController.get(); }

GameState GameManager::gameState() const {
    return _gameModeController ? _gameModeController->gameState() : GameState::Pending;
}

const GameMatchPlayerResult* GameManager::GetGameMatchPlayerResult(std::string_view playerId) const {
    // Finished can only come from a controller, since gameState() gives Pending without one, so
    // the pointer needs no test of its own.
    if (gameState() != GameState::Finished || !_gameModeController->matchResult()) return nullptr;
    return _gameModeController->matchResult()->GetPlayerResult(playerId);
}

const GameMatchPlayerResult* GameManager::GetGameMatchPlayerResult(const GameEntity* playerCharacter) const {
    const GamePlayersManager* players = GameCore::PlayersManager();
    const PlayerInfo* info = players ? players->GetPlayerInfo(playerCharacter) : nullptr;
    return info ? GetGameMatchPlayerResult(info->playerId) : nullptr;
}

void GameManager::BeginDelayForceStartGame() {
    // A second call restarts the wait: with a delay of 30, calls at 0 and 10 seconds give
    // permission at 40.
    CancelDelayForceStartGame();
    _forcedStart = Start(ForceStartAfterDelay());
}

engine::Routine GameManager::ForceStartAfterDelay() {
    co_await engine::Seconds(forceStartGameDelay);
    engine::log::Info("Force start game.");
    AllowStart();
}

void GameManager::NoteReady(bool& flag) {
    flag = true;
    // Either side may report first; permission waits until both flags are set, and then the timer
    // is no longer needed.
    if (!_isAllPlayersReady || !_isAllObserversReady) return;
    AllowStart();
    CancelDelayForceStartGame();
}

void GameManager::AllowStart() {
    if (_gameModeController) _gameModeController->allowStartGameWhenReady = true;
}

void GameManager::Exit(const std::string& exitSceneName) {
    if (std::exchange(_isExiting, true)) return;
    // The name must be stored before the shutdown, because LoadExitScene reads it when the network
    // reports that it is done.
    _exitSceneName = exitSceneName;
    if (engine::network().isRunning()) {
        engine::network().Shutdown();
    } else {
        LoadExitScene();
    }
    // Raised after the shutdown or scene change was requested, with isExiting() already true.
    GameExitBeginEvent.Raise();
}

void GameManager::LoadExitScene() {
    // The result scene still wants the rewards that the backend is about to announce.
    if (_exitSceneName != GameScenes::GameClient_GameResult) GameMatchRewardNotificationListener::StopListen();
    if (_isBrokenOff) {
        // Straight back, where the player learns why, with no loading screen before the news.
        GameSceneManager::ApplicationLoadLevel(engine::scenes::NameAt(GameScenes::DefaultStartSceneIndex()));
    } else if (_exitSceneName.empty()) {
        GameSceneManager::GoToScene(GameScenes::DefaultStartSceneIndex(), false);
    } else {
        GameSceneManager::GoToScene(_exitSceneName, false);
    }
}

float GameManager::MatchTime() const {
    const GameTimeManager* clock = GameCore::TimeManager();
    // Without a time manager the match runs on engine time.
    return clock ? clock->currentTime() : engine::Clock::time();
}

EntityAllianceType GameManager::AllianceOf(int teamId) const {
    return GameSessionManager::GetAllianceTypeRelativeToCurrentSessionPlayer(teamId);
}

}  // namespace kestrelfall
