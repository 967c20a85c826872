#pragma once

#include <memory>
#include <string_view>

#include "content/resources/player_resource_category.h"
#include "content/resources/reward_entry.h"
#include "content/resources/reward_info.h"

namespace kestrelfall {

struct RewardResources {
    static constexpr std::string_view ResourcesPath_ExpRewardTable_Default = "Reward/Data/ExpRewardTable_Default";
    static constexpr std::string_view RewardInfoDirectoryInResources = "Reward/Info";
    static constexpr std::string_view PrefixRewardInfo = "RewardInfo_";

    /// The shipped level-up rewards until the backend replaces them. Null when they did not load.
    static std::shared_ptr<ExpRewardTable> expRewardTable();
    static void SetExpRewardTable(std::shared_ptr<ExpRewardTable> rewardTable);

    /// Reads the shipped table when there is none. The first use does this by itself.
    static void Initialize();

    /// `Undefined` for experience.
    static PlayerResourceCategory GetRewardResourceCategory(const RewardEntry* rewardEntry);
    /// One info serves a whole category: take its texts before asking for the next reward's.
    static const RewardInfo* LoadRewardInfo(std::shared_ptr<const RewardEntry> rewardEntry);
};

}  // namespace kestrelfall
