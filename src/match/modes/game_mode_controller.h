#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/match_context.h"
#include "engine/scene/component.h"
#include "match/modes/game_match_rules.h"

namespace kestrelfall {

class GameMatchRewardController;
class GameMatchStatisticsController;
class GameModeDefinition;
struct GameMatchResult;
struct GameMatchReward;
struct GameMatchStatistics;

/// Runs a game from `Pending` through `InProgress` to `Finished`. Only the owner starts, judges and finishes it; a
/// client's copy follows through `TrySwitchGameState`.
class GameModeController : public engine::Component {
public:
    /// Once, on every peer, when all that this peer needs for the game is there.
    engine::Event<> ReadyToStartGameEvent;
    engine::Event<GameState> GameStateChangedEvent;

    engine::Ref<GameMatchStatisticsController> statisticsController;
    engine::Ref<GameMatchRewardController> rewardController;
    engine::Ref<GameModeDefinition> baseModeDefinition;

    bool isOwner = false;
    bool isOfflineMode = false;
    bool disableRewards = false;
    bool allowStartGameWhenReady = false;

    // Seconds on the match clock.
    float startTime = 0.0f;
    float endTime = 0.0f;  ///< -1 for a game without a time limit.
    float matchDuration = 0.0f;

    /// For the owner only.
    virtual void Initialize();
    void SetDefinition(GameModeDefinition* definition);
    /// Empty without a definition.
    std::string gameModeId() const;

    /// Each frame, from the game manager.
    void UpdateController();

    GameState gameState() const { return _gameState; }
    void setGameState(GameState state);
    /// Refuses to go back.
    bool TrySwitchGameState(GameState state);
    bool isReadyToStartGame() const { return _isReadyToStartGame; }

    /// Without a result of the caller's, the mode decides.
    void FinishGame(std::shared_ptr<GameMatchResult> overwriteMatchResult = nullptr);

    float GetCurrentTime() const;
    float remainingTime() const { return endTime - GetCurrentTime(); }
    float elapsedTime() const { return GetCurrentTime() - startTime; }

    // Null until the finish. Whatever is set here goes to the current session too.
    const std::shared_ptr<GameMatchResult>& matchResult() const { return _matchResult; }
    const std::shared_ptr<GameMatchStatistics>& matchStatistics() const { return _matchStatistics; }
    const std::shared_ptr<GameMatchReward>& matchReward() const { return _matchReward; }
    /// Ignores null, unlike `OverwriteMatchResult`.
    void SetMatchResult(std::shared_ptr<GameMatchResult> result);
    void OverwriteMatchResult(std::shared_ptr<GameMatchResult> result);
    void setMatchStatistics(std::shared_ptr<GameMatchStatistics> statistics);
    void setMatchReward(std::shared_ptr<GameMatchReward> reward);

protected:
    virtual void UpdateState_Pending();
    virtual void UpdateState_InProgress();
    virtual void UpdateState_Finished() {}
    virtual bool CheckIsReadyToStartGame() const;
    virtual bool CheckIsReadyToFinishGame() const;
    virtual void SetUpGameMatchRules();
    virtual std::shared_ptr<GameMatchResult> CalculateMatchResult() const { return nullptr; }
    virtual void OnGameStateChanged() { GameStateChangedEvent.Raise(_gameState); }

    GameMatchRuleSet& AddRuleSet() { return _gameMatchRuleSets.emplace_back(); }

private:
    void StartGame();
    float timeLimit() const;

    std::vector<GameMatchRuleSet> _gameMatchRuleSets;
    GameState _gameState = GameState::Pending;
    bool _isReadyToStartGame = false;
    std::shared_ptr<GameMatchResult> _matchResult;
    std::shared_ptr<GameMatchStatistics> _matchStatistics;
    std::shared_ptr<GameMatchReward> _matchReward;
};

}  // namespace kestrelfall
