/*
 * Drives one match through its states, from waiting for readiness to handing the results to the
 * session. UpdateController is the heartbeat: it watches for readiness on every peer, then lets
 * the owner alone run the handler of the current state. StartGame fixes the times and builds the
 * rule sets, the in-progress handler asks those rule sets whether to stop, and FinishGame gathers
 * result, statistics and reward before it announces the end. Subclasses change the outcome by
 * overriding the virtual steps.
 */
#include "match/modes/game_mode_controller.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "match/core/game_core.h"
#include "match/core/game_time_manager.h"
#include "match/maps/game_map_manager.h"
#include "match/modes/game_mode_definition.h"
#include "match/results/game_match_result.h"
#include "match/results/game_match_statistics_controller.h"
#include "match/session/game_session_manager.h"

namespace kestrelfall {

ENGINE_TYPE(GameModeController, engine::Component) {
    type.Field("statisticsController", &GameModeController::statisticsController);
    type.Field("rewardController", &GameModeController::rewardController);
    type.Field("baseModeDefinition", &GameModeController::baseModeDefinition);
    type.Field("disableRewards", &GameModeController::disableRewards);
}

void GameModeController::Initialize() {
    if (statisticsController) statisticsController->Initialize();
}

void GameModeController::SetDefinition(GameModeDefinition* definition) { baseModeDefinition = definition; }

std::string GameModeController::gameModeId() const { return baseModeDefinition ? baseModeDefinition->gameModeId : ""; }

float GameModeController::timeLimit() const { return baseModeDefinition ? baseModeDefinition->timeLimit : -1.0f; }

float GameModeController::GetCurrentTime() const { return isOfflineMode ? engine::Clock::time() : NetworkTime::time(); }

// The ready flag latches, so the event is raised once and a check that later turns false does not
// undo it. It comes before the owner test because clients need the event too. An owner that is
// allowed to start can do so in the same call, but the rules are first judged on the next one.
void GameModeController::UpdateController() {
    if (_gameState == GameState::Pending && !_isReadyToStartGame && CheckIsReadyToStartGame()) {
        _isReadyToStartGame = true;
        ReadyToStartGameEvent.Raise();
    }
    if (!isOwner) return;
    switch (_gameState) {
        case GameState::Pending: return UpdateState_Pending();
        case GameState::InProgress: return UpdateState_InProgress();
        case GameState::Finished: return UpdateState_Finished();
    }
}

// Stores the state before notifying, so handlers already read the new one, and setting the same
// state again raises nothing. The direction is not checked here; TrySwitchGameState does that.
void GameModeController::setGameState(GameState state) {
    if (std::exchange(_gameState, state) != state) OnGameStateChanged();
}

bool GameModeController::TrySwitchGameState(GameState state) {
    if (state < _gameState) return false;
    setGameState(state);
    return true;
}

bool GameModeController::CheckIsReadyToStartGame() const {
    const GameMapManager* maps = GameCore::MapManager();
    return maps && maps->isMapLoaded();
}

void GameModeController::UpdateState_Pending() {
    if (_isReadyToStartGame && allowStartGameWhenReady) StartGame();
}

// The order matters: SetUpGameMatchRules reads endTime, and listeners to InProgress expect times
// and rules to be in place. A start at 12 with a limit of 300 ends at 312.
void GameModeController::StartGame() {
    startTime = GetCurrentTime();
    endTime = timeLimit() > 0.0f ? startTime + timeLimit() : -1.0f;
    _gameMatchRuleSets.clear();
    SetUpGameMatchRules();
    setGameState(GameState::InProgress);
}

void GameModeController::SetUpGameMatchRules() {
    if (timeLimit() > 0.0f) AddRuleSet().Add<GameMatchRule_TimeLimit>(endTime, [this] { return GetCurrentTime(); });
}

void GameModeController::UpdateState_InProgress() {
    if (CheckIsReadyToFinishGame()) FinishGame();
}

bool GameModeController::CheckIsReadyToFinishGame() const {
    // One satisfied rule set is enough. With no sets this is false, so such a game ends only
    // through a direct call to FinishGame.
    return std::ranges::any_of(_gameMatchRuleSets, &GameMatchRuleSet::Validate);
}

// The reward is calculated from the stored result, so the result comes first. The state changes
// last, so that listeners to Finished find everything filled in.
void GameModeController::FinishGame(std::shared_ptr<GameMatchResult> overwriteMatchResult) {
    matchDuration = elapsedTime();
    OverwriteMatchResult(overwriteMatchResult ? std::move(overwriteMatchResult) : CalculateMatchResult());
    if (statisticsController) setMatchStatistics(statisticsController->SummarizeGameMatchStatistics(*this));
    if (rewardController && !disableRewards)
        setMatchReward(rewardController->CalculateGameMatchReward(_matchResult.get()));
    setGameState(GameState::Finished);
}

void GameModeController::SetMatchResult(std::shared_ptr<GameMatchResult> result) {
    if (result) OverwriteMatchResult(std::move(result));
}

// Null is stored and passed on as well, which happens when the mode calculates no result.
void GameModeController::OverwriteMatchResult(std::shared_ptr<GameMatchResult> result) {
    _matchResult = std::move(result);
    if (GameSession* session = GameSessionManager::currentSession()) session->SetGameMatchResult(_matchResult);
}

void GameModeController::setMatchStatistics(std::shared_ptr<GameMatchStatistics> statistics) {
    _matchStatistics = std::move(statistics);
    if (GameSession* session = GameSessionManager::currentSession()) session->SetGameMatchStatistics(_matchStatistics);
}

void GameModeController::setMatchReward(std::shared_ptr<GameMatchReward> reward) {
    _matchReward = std::move(reward);
    if (GameSession* session = GameSessionManager::currentSession()) session->SetGameMatchReward(_matchReward);
}

}  // namespace kestrelfall
