#pragma once

#include <memory>
#include <vector>

#include "framework/views/singleton.h"
#include "match/bots/ai_team_capture_zone_observation.h"
#include "match/bots/ai_team_decision.h"

namespace kestrelfall {

class EnvironmentQuerySystem;

/// What the bots of one team share.
class AITeam : public engine::Tracked {
public:
    AITeam(int teamId, const EnvironmentQuerySystem& map);
    AITeam(const AITeam&) = delete;

    const int teamId;
    std::vector<engine::Ref<AIController>> members;
    // These two are as they were when the game began for this team.
    std::vector<engine::Ref<GameEntity>> realPlayersInTeam;
    std::vector<engine::Ref<GameEntity>> enemies;
    engine::Ref<engine::Node> teamBase;
    AITeamCaptureZoneObservation captureZoneObservation;
    AITeamDecision decision;

    void AddToTeam(AIController& member);
    /// Takes stock of the roster, and hands out the roles.
    void InitializeOnGameModeLoaded();

    bool HasRealPlayerInTeam() const { return !realPlayersInTeam.empty(); }
    bool IsEnemyTeam(int otherTeamId) const { return otherTeamId > 0 && otherTeamId != teamId; }
};

/// Keeps a record for each team that has a bot.
class AITeamsManager : public Singleton<AITeamsManager> {
public:
    /// In order of creation.
    const std::vector<std::unique_ptr<AITeam>>& teams() const { return _teams; }
    /// Null for a team without bots.
    AITeam* GetTeam(int teamId) const;
    bool ContainsTeam(int teamId) const { return GetTeam(teamId) != nullptr; }

    void AddMember(AIController& ai, int teamId);

    void OnFirstFrame() override;

private:
    std::vector<std::unique_ptr<AITeam>> _teams;
};

}  // namespace kestrelfall
