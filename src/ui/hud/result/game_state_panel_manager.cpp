/*
 * Shows the panel that fits each stage of a match and takes the player out at its end. State
 * changes, the map's loading and the start of an exit arrive as events; the finished state starts
 * a routine that shows the result, waits and then exits. The standby, ready and finished panels
 * are used without a null check and must be assigned, while the result and exit panels may be
 * absent.
 */
#include "ui/hud/result/game_state_panel_manager.h"

#include "engine/core/registry.h"
#include "framework/views/game_scene_manager.h"
#include "match/core/game_scenes.h"
#include "match/modes/game_mode_controller.h"
#include "match/session/game_session_manager.h"
#include "ui/hud/hud_gates.h"

namespace kestrelfall {
namespace {

// False as well while there is no mode controller.
bool IsHostingOnline() {
    const GameModeController* mode = GameCore::GameManager()->gameModeController();
    return mode && !mode->isOfflineMode && mode->isOwner;
}

}  // namespace

ENGINE_TYPE(GameStatePanelManager, engine::Component) {
    type.Field("gameStatePanel_Standby", &GameStatePanelManager::gameStatePanel_Standby);
    type.Field("gameStatePanel_Ready", &GameStatePanelManager::gameStatePanel_Ready);
    type.Field("gameStatePanel_Finished", &GameStatePanelManager::gameStatePanel_Finished);
    type.Field("gameStatePanel_Win", &GameStatePanelManager::gameStatePanel_Win);
    type.Field("gameStatePanel_Lose", &GameStatePanelManager::gameStatePanel_Lose);
    type.Field("gameStatePanel_Draw", &GameStatePanelManager::gameStatePanel_Draw);
    type.Field("gameStatePanel_Exit", &GameStatePanelManager::gameStatePanel_Exit);
    type.Field("exitDelayOnGameFinished", &GameStatePanelManager::exitDelayOnGameFinished);
}

void GameStatePanelManager::OnFirstFrame() {
    if (GameMapManager* maps = GameCore::MapManager()) {
        maps->MapLoadedEvent.Add(this, &GameStatePanelManager::TryShowReadyPanel);
    }
    if (GameManager* manager = GameCore::GameManager()) {
        manager->GameExitBeginEvent.Add(this, &GameStatePanelManager::OnGameExit);
    }
    hud::FollowGameState(this, &GameStatePanelManager::OnGameStateChanged);
}

void GameStatePanelManager::OnGameStateChanged(GameState state) {
    switch (state) {
        case GameState::Pending: return gameStatePanel_Standby->Show();
        case GameState::InProgress: return TryShowReadyPanel();
        case GameState::Finished:
            gameStatePanel_Standby->Close();
            gameStatePanel_Finished->Show();
            Start(EndSequence());
    }
}

// Reached from both the state change and the map's loading, in either order. The earlier call
// finds one condition unmet and returns; the later one swaps the panels.
void GameStatePanelManager::TryShowReadyPanel() {
    if (!GameCore::IsGameInProgress() || !hud::IsMapLoaded()) return;
    gameStatePanel_Standby->Close();
    gameStatePanel_Ready->Show();
}

void GameStatePanelManager::OnGameExit() {
    // A scene transition already under way leaves no need for the exit panel.
    if (gameStatePanel_Exit && !GameSceneManager::IsTransitioning()) gameStatePanel_Exit->Show();
}

engine::Routine GameStatePanelManager::EndSequence() {
    const GameSession* session = GameSessionManager::currentSession();
    // Settled before the waits, so the choice of scene below rests on the state at the match's
    // end.
    const bool hasResult = session && session->playerResultSummary().IsCompleted();
    if (hasResult) co_await ShowResultPanel(session->playerResultSummary().resultState);
    // An online host sees the result panel too, but is not taken out automatically.
    if (IsHostingOnline()) co_return;

    const bool isObserver = GameSessionManager::GetCurrentSessionEntityType() == GameSessionEntityType::Observer;
    co_await engine::Seconds(exitDelayOnGameFinished);
    // Observers have no result of their own, yet they go to the result scene as well.
    GameCore::GameManager()->Exit(std::string(hasResult || isObserver ? GameScenes::GameClient_GameResult : ""));
}

engine::Routine GameStatePanelManager::ShowResultPanel(GameMatchResultState result) {
    // Keeps the result from appearing over the finished panel.
    co_await gameStatePanel_Finished->WaitForClosed();
    if (ViewController* panel = PanelFor(result)) {
        panel->Show();
        co_await panel->WaitForReady();
    }
}

// Null stands for both a result without a panel, such as Undefined, and a panel left unassigned;
// the caller then moves on without waiting.
ViewController* GameStatePanelManager::PanelFor(GameMatchResultState result) const {
    switch (result) {
        case GameMatchResultState::Win: return gameStatePanel_Win.get();
        case GameMatchResultState::Lose: return gameStatePanel_Lose.get();
        case GameMatchResultState::Draw: return gameStatePanel_Draw.get();
        default: return nullptr;
    }
}

}  // namespace kestrelfall
