/*
 * Scores team modes and turns the scores into a result for each player. The shared team class
 * compares each team's points with the best; subclasses supply those points from base health or
 * from a score table, and add the rules that end the game. Kills and held zones both feed the
 * table through AddTeamScore, which also informs the win-score rule and the listeners.
 */
#include "match/modes/team_modes.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "match/core/game_core.h"
#include "match/maps/capture_zone.h"
#include "match/maps/game_map_manager.h"
#include "match/maps/game_map_object.h"
#include "match/results/game_match_result.h"
#include "match/roster/game_players_manager.h"

namespace kestrelfall {
namespace {

// The order of tests decides the odd cases: if nobody has a point, everyone draws. Points of 3, 3
// and 1 give a best of 3 with a count of 2, so the first two teams draw and the third loses.
// Undefined is left for a team whose points are missing from the list that the best was taken
// from.
GameMatchResultState Judge(int own, GameMatchResultPointInfo best) {
    if (best.highestPoint == 0) return GameMatchResultState::Draw;
    if (own < best.highestPoint) return GameMatchResultState::Lose;
    if (own > best.highestPoint) return GameMatchResultState::Undefined;
    return best.count < 2 ? GameMatchResultState::Win : GameMatchResultState::Draw;
}

// The span points into the current map's own list, so it must not outlive that map. On a map of
// another kind it is empty.
std::span<const engine::Ref<GameEntity>> TeamBases() {
    const auto* map = GameMapManager::CurrentMap<GameMapObject_TeamBaseDefense>();
    if (!map) return {};
    return map->teamBaseList;
}

}  // namespace

ENGINE_TYPE(GameModeController_Team, GameModeController) {}
ENGINE_TYPE(GameModeController_TeamBaseDefense, GameModeController_Team) {}
ENGINE_TYPE(GameModeController_TeamMatch, GameModeController_Team) {}
ENGINE_TYPE(GameModeController_TeamDeathmatch, GameModeController_TeamMatch) {}
ENGINE_TYPE(GameModeController_TeamCaptureZone, GameModeController_TeamMatch) {}

bool GameModeController_Team::CheckIsReadyToStartGame() const {
    if (isOwner) {
        const GamePlayersManager* players = GameCore::PlayersManager();
        const int present = players ? players->GetAllCharactersCount() : 0;
        // The count must match exactly, so a surplus character holds up the start just as a
        // missing one does. Peers that are not the owner skip this and wait only for the map.
        if (!baseModeDefinition || present != baseModeDefinition->GetRequiredPlayerCount()) return false;
    }
    return GameModeController::CheckIsReadyToStartGame();
}

GameMatchResultPointInfo GameModeController_Team::GetResultPointInfo() const {
    const std::vector<int> points = GetAllTeamsResultPointList();
    // The empty list is caught first because the maximum of an empty range is undefined. If all
    // points are negative, the best is 0 with a count of 0, which Judge treats as a draw.
    const int highest = points.empty() ? 0 : std::max(0, std::ranges::max(points));
    return {highest, static_cast<int>(std::ranges::count(points, highest))};
}

// Goes by team number, so a team without a score still has its place with 0. Without a team
// definition the list is empty.
std::vector<int> GameModeController_Team::GetOrderedTeamResultPointList() const {
    std::vector<int> points;
    const GameModeDefinition_Team* definition = gameModeDefinition();
    for (int team = 1; definition && team <= definition->teamCount; ++team) points.push_back(GetTeamResultPoint(team));
    return points;
}

// Without a players manager the result is empty but not null. Characters that have no player info
// get no entry.
std::shared_ptr<GameMatchResult> GameModeController_Team::CalculateMatchResult() const {
    auto result = std::make_shared<GameMatchResult>();
    const GamePlayersManager* players = GameCore::PlayersManager();
    if (!players) return result;
    const GameMatchResultPointInfo best = GetResultPointInfo();
    for (const auto& character : players->playerCharacterList()) {
        const PlayerInfo* info = players->GetPlayerInfo(character.get());
        if (info) result->AddPlayerResult({info->playerId, Judge(GetTeamResultPoint(character->teamId), best)});
    }
    return result;
}

int GameModeController_TeamBaseDefense::CalculateTeamBasePoint(const GameEntity& teamBase) {
    // A last sliver must not round to nothing, or felling the other base would only draw.
    const float ratio = teamBase.hpRatio();
    // A ratio of 0.473 gives 47, and 0.004 gives 1 where rounding alone would give 0. Only a base
    // with nothing left scores 0.
    return ratio > 0.0f ? std::max(1, engine::RoundToInt(ratio * 100.0f)) : 0;
}

std::vector<int> GameModeController_TeamBaseDefense::GetAllTeamsResultPointList() const {
    std::vector<int> points;
    for (const auto& base : TeamBases()) {
        if (base) points.push_back(CalculateTeamBasePoint(*base));
    }
    return points;
}

int GameModeController_TeamBaseDefense::GetTeamResultPoint(int team) const {
    const auto* map = GameMapManager::CurrentMap<GameMapObject_TeamBaseDefense>();
    const GameEntity* base = map ? map->GetTeamBase(team) : nullptr;
    return base ? CalculateTeamBasePoint(*base) : 0;
}

void GameModeController_TeamBaseDefense::SetUpGameMatchRules() {
    GameModeController::SetUpGameMatchRules();
    // Each base gets a rule set of its own, because the game ends as soon as one set is satisfied;
    // the fall of a single base is then enough.
    for (const auto& base : TeamBases()) AddRuleSet().Add<GameMatchRule_EntityDefense>(std::vector{base});
}

void GameModeController_TeamMatch::SetTeamScore(int team, int score) {
    if (std::exchange(_teamScoreTable[team], score) != score) OnTeamScoreUpdatedEvent(team, score);
}

void GameModeController_TeamMatch::AddTeamScore(int team, int amount) {
    if (isOwner && gameState() == GameState::InProgress) SetTeamScore(team, GetTeamScore(team) + amount);
}

// The rule hears of the score before the listeners do. It is null before the rules are set up and
// in games without a win score.
void GameModeController_TeamMatch::OnTeamScoreUpdatedEvent(int team, int score) {
    if (_matchRule_WinScore) _matchRule_WinScore->OnTeamScoreUpdated(score);
    TeamScoreUpdatedEvent.Raise(team, score);
}

std::vector<int> GameModeController_TeamMatch::GetAllTeamsResultPointList() const {
    std::vector<int> points;
    // Lists only teams with an entry. At 3 to nothing the list may be just 3, and the other team
    // still loses, since its own points read as 0.
    for (const auto& [team, score] : _teamScoreTable) points.push_back(score);
    return points;
}

void GameModeController_TeamMatch::SetUpGameMatchRules() {
    GameModeController::SetUpGameMatchRules();
    const GameModeDefinition_TeamMatch* definition = gameModeDefinition();
    if (!definition || definition->winScore <= 0) return;
    // Kept so that later score changes can be reported to the rule. The base call above has
    // already added the time limit, which works alongside it.
    _matchRule_WinScore = AddRuleSet().Add<GameMatchRule_WinScore>(definition->winScore);
}

void GameModeController_TeamDeathmatch::Initialize() {
    GameModeController::Initialize();
    if (GamePlayersManager* players = GameCore::PlayersManager()) {
        players->CharacterDeathEvent.AddUnique(this, &GameModeController_TeamDeathmatch::OnPlayerCharacterKilled);
    }
}

void GameModeController_TeamDeathmatch::OnPlayerCharacterKilled(GameEntity&, GameEntity* attacker) {
    // A death without an attacker scores for nobody.
    if (attacker) AddTeamScore(attacker->teamId, 1);
}

// The rules are judged first. If that finishes the game, AddTeamScore ignores the points of this
// frame, so the scores cannot drift from the result already calculated.
void GameModeController_TeamCaptureZone::UpdateState_InProgress() {
    GameModeController::UpdateState_InProgress();
    UpdateCaptureZoneScore();
}

void GameModeController_TeamCaptureZone::UpdateCaptureZoneScore() {
    const auto* map = GameMapManager::CurrentMap<GameMapObject_TeamCaptureZone>();
    const GameModeDefinition_TeamCaptureZone* definition = gameModeDefinition();
    if (!map || !definition) return;
    for (const auto& zone : map->captureZones) {
        const int team = zone ? zone->controlTeam() : 0;
        // A zone held by team 1 pays while its dominant team is 1 or none, and pauses while it is
        // team 2.
        if (team <= 0 || (zone->dominantTeam() > 0 && zone->dominantTeam() != team)) continue;

        // One frame seldom earns a whole point, so the remainder is carried over; flooring each
        // frame alone would lose it. At 2 points a second, a frame of 0.1 s takes 0.9 owed to 1.1:
        // one point is paid and about 0.1 stays. The sum is kept by team, so fractions from
        // several zones add up.
        float& owed = _teamAccumulatedScoreTable[team];
        owed += definition->scoreIncrementRate * engine::Clock::deltaTime();
        const int whole = engine::FloorToInt(owed);
        owed -= static_cast<float>(whole);
        if (whole >= 1) AddTeamScore(team, whole);
    }
}

}  // namespace kestrelfall
