/*
 * Adds up the backend's resource changes in one shared record and turns them into rewards on
 * request. StartListen subscribes the record and resets it; the event handlers then fill it.
 * StopListen ends only the subscriptions, so the sums, the level snapshot and the flag can still
 * be read afterwards.
 */
#include "match/results/game_match_reward_notification_listener.h"

#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_manager.h"
#include "content/playerdata/saturate.h"
#include "engine/core/global.h"
#include "engine/core/ordered_map.h"
#include "match/core/backend_link.h"

namespace kestrelfall {
namespace {

struct Gathered : engine::Tracked {
    void OnResourcesUpdated(const std::string& resourceId, int adjustment) {
        const MatchBackend* backend = MatchBackend::current();
        // Checked before the table is touched, so that a resource the backend does not know gets
        // no entry.
        if (!backend || !backend->IsKnownResource(resourceId)) return;
        int& sum = rewardResourcesTable[resourceId];
        // Changes to one resource add up in one entry: 5 and then -2 leave 3. The saturating sum
        // keeps large amounts from overflowing an int.
        sum = SaturatingAdd(sum, adjustment);
    }
    void OnNotificationReceived() { isNotificationReceived = true; }

    engine::OrderedMap<std::string, int> rewardResourcesTable;
    LevelProgressionInfo playerLevelInfoSnapshot;
    bool isNotificationReceived = false;
};
engine::Global<Gathered> gathered;

}  // namespace

void GameMatchRewardNotificationListener::StartListen() {
    if (MatchBackend* backend = MatchBackend::current()) {
        // Unique, because a second start without a stop would otherwise count each change twice.
        backend->ResourceUpdatedEvent.AddUnique(&*gathered, &Gathered::OnResourcesUpdated);
        backend->NotificationReceivedEvent.AddUnique(&*gathered, &Gathered::OnNotificationReceived);
    }
    gathered->rewardResourcesTable.clear();
    if (GameData* data = GameDataManager::gameData()) {
        // Kept by value, so that levels gained during the match do not alter it.
        gathered->playerLevelInfoSnapshot = data->playerProgression().GetLevelProgressionInfo();
    }
    gathered->isNotificationReceived = false;
}

void GameMatchRewardNotificationListener::StopListen() {
    MatchBackend* backend = MatchBackend::current();
    if (!backend) return;
    backend->ResourceUpdatedEvent.RemoveAll(&*gathered);
    backend->NotificationReceivedEvent.RemoveAll(&*gathered);
}

std::vector<std::shared_ptr<RewardEntry>> GameMatchRewardNotificationListener::GetRewards() {
    std::vector<std::shared_ptr<RewardEntry>> rewards;
    const MatchBackend* backend = MatchBackend::current();
    if (!backend) return rewards;
    for (const auto& [resourceId, adjustment] : gathered->rewardResourcesTable) {
        // A resource that converts to null is left out, so the list can be shorter than the table.
        if (auto reward = backend->ConvertToReward(resourceId, adjustment)) rewards.push_back(std::move(reward));
    }
    return rewards;
}

const LevelProgressionInfo& GameMatchRewardNotificationListener::playerLevelInfoSnapshot() {
    return gathered->playerLevelInfoSnapshot;
}

bool GameMatchRewardNotificationListener::isNotificationReceived() { return gathered->isNotificationReceived; }

}  // namespace kestrelfall
