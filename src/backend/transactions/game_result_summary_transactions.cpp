/*
 * Settles the rewards of a match, either from what the notification listener collected or,
 * offline, from the result of the match itself. The server variant sends no request: it holds back
 * its end until the listener has been notified, then copies the rewards and the level snapshot
 * from it.
 */
#include "backend/transactions/game_result_summary_transactions.h"

#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/reward_entry.h"
#include "match/results/game_match_reward_notification_listener.h"

namespace kestrelfall {

bool ServerTransaction_GetGameResultSummary::ReadyToFinalize() {
    return GameMatchRewardNotificationListener::isNotificationReceived();
}

void ServerTransaction_GetGameResultSummary::OnFinalized() {
    rewards = GameMatchRewardNotificationListener::GetRewards();
    playerLevelInfoSnapshot = GameMatchRewardNotificationListener::playerLevelInfoSnapshot();
}

FakeTransaction_ProcessGameResultSummary::FakeTransaction_ProcessGameResultSummary(
    GameSessionPlayerResultSummary playerResultSummary)
    : playerResultSummary(std::move(playerResultSummary)) {
    // The snapshot has to be taken here, before OnSuccessful commits rewards that may move the
    // level. Without loaded data it keeps its default value.
    if (GameDataManager::IsGameDataLoaded()) {
        playerLevelInfoSnapshot = GameDataManager::gameData()->playerProgression().GetLevelProgressionInfo();
    }
}

void FakeTransaction_ProcessGameResultSummary::OnSuccessful() {
    setState(State::Successful);
    rewards = playerResultSummary.rewards;
    for (const std::shared_ptr<RewardEntry>& reward : rewards) {
        // Null entries stay in the list but are not committed.
        if (reward) GameRewardExtensions::CommitReward(*reward);
    }
}

}  // namespace kestrelfall
