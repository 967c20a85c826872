#pragma once

#include "engine/core/ordered_map.h"
#include "match/modes/game_mode_controller.h"
#include "match/modes/game_mode_definition.h"

namespace kestrelfall {

struct GameMatchResultPointInfo {
    int highestPoint = 0;  ///< Never below 0.
    int count = 0;         ///< How many teams have it.
};

/// Waits for a full roster, and decides the winner by the teams' points. Subclasses say what points are.
class GameModeController_Team : public GameModeController {
public:
    /// Null for a definition of another kind, here and in the subclasses.
    const GameModeDefinition_Team* gameModeDefinition() const {
        return baseModeDefinition.As<GameModeDefinition_Team>();
    }

    GameMatchResultPointInfo GetResultPointInfo() const;
    virtual std::vector<int> GetAllTeamsResultPointList() const { return {}; }
    virtual int GetTeamResultPoint(int /*team*/) const { return 0; }
    /// Team 1 first.
    std::vector<int> GetOrderedTeamResultPointList() const;

protected:
    bool CheckIsReadyToStartGame() const override;
    std::shared_ptr<GameMatchResult> CalculateMatchResult() const override;
};

/// Points are what is left of a team's base, in percent. The game ends when a base falls.
class GameModeController_TeamBaseDefense : public GameModeController_Team {
public:
    static int CalculateTeamBasePoint(const GameEntity& teamBase);

    std::vector<int> GetAllTeamsResultPointList() const override;
    int GetTeamResultPoint(int team) const override;

protected:
    void SetUpGameMatchRules() override;
};

/// Points are a score. The game ends when a team reaches the win score.
class GameModeController_TeamMatch : public GameModeController_Team {
public:
    /// Team and score.
    engine::Event<int, int> TeamScoreUpdatedEvent;

    const GameModeDefinition_TeamMatch* gameModeDefinition() const {
        return baseModeDefinition.As<GameModeDefinition_TeamMatch>();
    }

    /// A team that never scored has no entry.
    const engine::OrderedMap<int, int>& teamScoreTable() const { return _teamScoreTable; }
    int GetTeamScore(int team) const { return _teamScoreTable.ValueOr(team); }
    void SetTeamScore(int team, int score);
    /// Counts only on the owner, and only while the game is in progress.
    void AddTeamScore(int team, int amount);
    void ClearScoreTable() { _teamScoreTable.clear(); }

    std::vector<int> GetAllTeamsResultPointList() const override;
    int GetTeamResultPoint(int team) const override { return GetTeamScore(team); }

protected:
    void SetUpGameMatchRules() override;
    virtual void OnTeamScoreUpdatedEvent(int team, int score);

private:
    engine::Ref<GameMatchRule_WinScore> _matchRule_WinScore;
    engine::OrderedMap<int, int> _teamScoreTable;
};

/// A point for each kill.
class GameModeController_TeamDeathmatch : public GameModeController_TeamMatch {
public:
    void Initialize() override;

private:
    void OnPlayerCharacterKilled(GameEntity& entity, GameEntity* attacker);
};

/// Points flow from each zone that a team holds, unless another team has the zone to itself.
class GameModeController_TeamCaptureZone : public GameModeController_TeamMatch {
public:
    const GameModeDefinition_TeamCaptureZone* gameModeDefinition() const {
        return baseModeDefinition.As<GameModeDefinition_TeamCaptureZone>();
    }

protected:
    void UpdateState_InProgress() override;

private:
    void UpdateCaptureZoneScore();

    engine::OrderedMap<int, float> _teamAccumulatedScoreTable;  ///< The fractions of a point that are still owed.
};

}  // namespace kestrelfall
