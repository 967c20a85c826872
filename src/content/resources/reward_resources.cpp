/*
 * Keeps the level-up table and the reward infos in one global. Loading an info goes from the
 * reward to its category, from there to a resource path and through the cache; the reward is then
 * attached to the shared result.
 */
#include "content/resources/reward_resources.h"

#include <fmt/core.h>

#include "content/resources/game_resources.h"
#include "content/resources/inventory_resources.h"
#include "engine/core/global.h"

namespace kestrelfall {

namespace {

std::shared_ptr<ExpRewardTable> ReadDefaultTable() {
    return GameResources::DeserializeXmlData<ExpRewardTable>(RewardResources::ResourcesPath_ExpRewardTable_Default);
}

struct Rewards {
    std::shared_ptr<ExpRewardTable> table = ReadDefaultTable();
    RecordCache<PlayerResourceCategory, RewardInfo> rewardInfoTable;
};

engine::Global<Rewards> rewards;

}  // namespace

std::shared_ptr<ExpRewardTable> RewardResources::expRewardTable() { return rewards->table; }

void RewardResources::SetExpRewardTable(std::shared_ptr<ExpRewardTable> rewardTable) {
    // A null table is accepted and makes the next `Initialize` read the shipped one again.
    rewards->table = std::move(rewardTable);
}

void RewardResources::Initialize() {
    if (!rewards->table) rewards->table = ReadDefaultTable();
}

PlayerResourceCategory RewardResources::GetRewardResourceCategory(const RewardEntry* rewardEntry) {
    // A null reward fails both casts and ends as `Undefined`, like a plain `RewardEntry`.
    if (dynamic_cast<const RewardEntry_Currency*>(rewardEntry)) return PlayerResourceCategory::Currency;
    const auto* reward = dynamic_cast<const RewardEntry_Item*>(rewardEntry);
    if (!reward || !reward->item) return PlayerResourceCategory::Undefined;
    return InventoryResources::GetItemResourceCategory(reward->item->id);
}

const RewardInfo* RewardResources::LoadRewardInfo(std::shared_ptr<const RewardEntry> rewardEntry) {
    const PlayerResourceCategory category = GetRewardResourceCategory(rewardEntry.get());
    if (category == PlayerResourceCategory::Undefined) return nullptr;
    // The category `Currency` gives "Reward/Info/RewardInfo_Currency", so renaming an enumerator
    // means renaming its resource.
    const std::string path =
        fmt::format("{}/{}{}", RewardInfoDirectoryInResources, PrefixRewardInfo, engine::EnumName(category));
    const auto info = GameResources::TryDeserializeXmlDataFromCache(path, category, &rewards->rewardInfoTable);
    // Replaces the reward of the previous call in the same cached object. The caller gets a plain
    // pointer and owns nothing.
    if (info) info->rewardEntry = std::move(rewardEntry);
    return info.get();
}

}  // namespace kestrelfall
