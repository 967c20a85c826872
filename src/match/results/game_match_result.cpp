/*
 * Looks up players' outcomes and rewards in match results, and builds the reward list from the
 * outcomes. The lookups are linear searches that return null or a pointer into the vector, so a
 * pointer lasts only until that list changes. A team has no stored outcome: it is derived from its
 * players, whose teams the current session knows.
 */
#include "match/results/game_match_result.h"

#include <algorithm>

#include "content/resources/reward_entry.h"
#include "engine/core/registry.h"
#include "match/session/game_session_manager.h"

namespace kestrelfall {

const GameMatchPlayerResult* GameMatchResult::GetPlayerResult(std::string_view playerId) const {
    const auto found = std::ranges::find(playerResultList, playerId, &GameMatchPlayerResult::playerId);
    return found == playerResultList.end() ? nullptr : &*found;
}

GameMatchResultState GameMatchResult::GetTeamResultState(int teamId) const {
    const GameSession* session = GameSessionManager::currentSession();
    for (const auto& [playerId, resultState] : playerResultList) {
        const GameSessionPlayer* player = session ? session->GetPlayer(playerId) : nullptr;
        if (player && player->teamId == teamId) return resultState;
    }
    // Also reached without a session, so Undefined can mean that the team could not be looked up.
    return GameMatchResultState::Undefined;
}

const GameMatchPlayerReward* GameMatchReward::GetPlayerRewards(std::string_view playerId) const {
    const auto found = std::ranges::find(playerRewardsList, playerId, &GameMatchPlayerReward::playerId);
    return found == playerRewardsList.end() ? nullptr : &*found;
}

ENGINE_TYPE(GameSessionPlayerResultSummary) { ENGINE_FIELDS(resultState, rewards); }

ENGINE_TYPE(GameMatchRewardController, engine::Component) {}

std::shared_ptr<GameMatchReward> GameMatchRewardController::CalculateGameMatchReward(
    const GameMatchResult* matchResult) const {
    if (!matchResult) return nullptr;
    auto reward = std::make_shared<GameMatchReward>();
    for (const GameMatchPlayerResult& result : matchResult->playerResultList) {
        // One row per result, in the same order, even when the reward list is empty, so that a
        // listed player is found by GetPlayerRewards.
        reward->playerRewardsList.push_back({result.playerId, CalculatePlayerReward(result)});
    }
    return reward;
}

}  // namespace kestrelfall
