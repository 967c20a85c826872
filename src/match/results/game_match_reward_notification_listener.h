#pragma once

#include <memory>
#include <vector>

namespace kestrelfall {

class LevelProgressionInfo;
struct RewardEntry;

/// Sums the resource changes that the backend announces between the start of a match and its result scene.
struct GameMatchRewardNotificationListener {
    /// Starts again from nothing.
    static void StartListen();
    /// Keeps what has been gathered.
    static void StopListen();

    /// In the order in which the resources first changed.
    static std::vector<std::shared_ptr<RewardEntry>> GetRewards();
    /// The player's level when the listening started.
    static const LevelProgressionInfo& playerLevelInfoSnapshot();
    /// A poll has been answered since then, so the rewards are in.
    static bool isNotificationReceived();
};

}  // namespace kestrelfall
