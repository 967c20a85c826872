/*
 * Keeps what the bots of a team share, and creates that record when the team's first bot joins.
 * When the game reaches InProgress, each team lists its enemies and human players afresh and hands
 * out the steal role. A bot that founds a team in mid-game triggers the same stock-taking at once.
 */
#include "match/bots/ai_team.h"

#include <algorithm>

#include "engine/core/data_error.h"
#include "entities/motion/player_controller.h"
#include "match/bots/ai_controller.h"
#include "match/bots/environment_query_system.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/roster/game_players_manager.h"

namespace kestrelfall {

// Member order matters: the observation reads teamId while sorting its zones, and the decision
// keeps a reference to the observation.
AITeam::AITeam(int teamId, const EnvironmentQuerySystem& map)
    : teamId(teamId), captureZoneObservation(*this, map.capturePoints), decision(*this) {
    if (const TeamBasePoint* base = map.GetTeamBase(teamId)) teamBase = base->node();
}

void AITeam::AddToTeam(AIController& member) {
    members.emplace_back(member);
    member.team = this;
}

void AITeam::InitializeOnGameModeLoaded() {
    enemies.clear();
    realPlayersInTeam.clear();
    for (const auto& character : GameCore::PlayersManager()->GetAllCharacters()) {
        if (!character) continue;
        const auto* controller = character->node().Get<PlayerController>();
        // Other teams' bots count as enemies too; on its own team a character is listed only if it
        // has a PlayerController without aiControl.
        if (character->teamId != teamId) {
            enemies.push_back(character);
        } else if (controller && !controller->aiControl) {
            realPlayersInTeam.push_back(character);
        }
    }
    // Chosen from members, so bots have to be added before this runs.
    decision.AssignDesiredStealZoneMember();
}

ENGINE_TYPE(AITeamsManager, engine::Component) {}

void AITeamsManager::OnFirstFrame() {
    GameManager* game = GameCore::GameManager();
    if (!game) return;
    game->GameStateChangedEvent.Add(this, [this](GameState state) {
        if (state != GameState::InProgress) return;
        for (const auto& team : _teams) team->InitializeOnGameModeLoaded();
    });
}

AITeam* AITeamsManager::GetTeam(int teamId) const {
    const auto found = std::ranges::find(_teams, teamId, &AITeam::teamId);
    return found == _teams.end() ? nullptr : found->get();
}

void AITeamsManager::AddMember(AIController& ai, int teamId) {
    if (AITeam* team = GetTeam(teamId)) return team->AddToTeam(ai);

    const EnvironmentQuerySystem* map = EnvironmentQuerySystem::instance();
    if (!map) throw engine::DataError("A map with bots needs an EnvironmentQuerySystem");
    AITeam& team = *_teams.emplace_back(std::make_unique<AITeam>(teamId, *map));
    team.AddToTeam(ai);
    // The first bot of this team has taken over from a player, and the start will not come again.
    if (GameCore::IsGameInProgress()) team.InitializeOnGameModeLoaded();
}

}  // namespace kestrelfall
