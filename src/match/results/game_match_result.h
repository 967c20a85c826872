#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/playerdata/game_match_result_state.h"
#include "engine/scene/component.h"

namespace kestrelfall {

struct RewardEntry;

struct GameMatchPlayerResult {
    std::string playerId;
    GameMatchResultState resultState = GameMatchResultState::Undefined;
};

struct GameMatchResult {
    std::vector<GameMatchPlayerResult> playerResultList;

    void AddPlayerResult(GameMatchPlayerResult result) { playerResultList.push_back(std::move(result)); }
    const GameMatchPlayerResult* GetPlayerResult(std::string_view playerId) const;
    /// That of the first listed player whom the current session has in the team.
    GameMatchResultState GetTeamResultState(int teamId) const;
};

struct GameMatchPlayerReward {
    std::string playerId;
    std::vector<std::shared_ptr<RewardEntry>> rewards;
};

struct GameMatchReward {
    std::vector<GameMatchPlayerReward> playerRewardsList;

    const GameMatchPlayerReward* GetPlayerRewards(std::string_view playerId) const;
};

/// What one peer learns of its own outcome.
struct GameSessionPlayerResultSummary {
    GameMatchResultState resultState = GameMatchResultState::Undefined;
    std::vector<std::shared_ptr<RewardEntry>> rewards;

    bool IsCompleted() const { return resultState != GameMatchResultState::Undefined; }
};

/// Gives every player an empty list: what a match really earns is granted, and announced, by the backend.
class GameMatchRewardController : public engine::Component {
public:
    /// Null without a result.
    std::shared_ptr<GameMatchReward> CalculateGameMatchReward(const GameMatchResult* matchResult) const;

protected:
    virtual std::vector<std::shared_ptr<RewardEntry>> CalculatePlayerReward(const GameMatchPlayerResult&) const {
        return {};
    }
};

}  // namespace kestrelfall
