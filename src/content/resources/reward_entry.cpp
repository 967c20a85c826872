/*
 * Registers the reward types for reading from data and finds a level's entry in the experience
 * table.
 */
#include "content/resources/reward_entry.h"

#include <algorithm>

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(RewardEntry) {
    // Each tag pairs a JSON key with the derived type that owns it; the currency key appears in
    // two spellings.
    type.Field("rewardType", &RewardEntry::rewardType)
        .Tag("json:CurrencyType=RewardEntry_Currency")
        .Tag("json:currencyType=RewardEntry_Currency")
        .Tag("json:item=RewardEntry_Item");
    type.Field("quantity", &RewardEntry::quantity);
}

ENGINE_TYPE(RewardEntry_Currency, RewardEntry) { type.Field("currencyType", &RewardEntry_Currency::currencyType); }

ENGINE_TYPE(RewardEntry_Item, RewardEntry) { type.Field("item", &RewardEntry_Item::item); }

ENGINE_TYPE(ExpRewardEntry) { type.Field("rewards", &ExpRewardEntry::rewards); }

ENGINE_TYPE(ExpRewardTable) { type.Field("expRewards", &ExpRewardTable::expRewards); }

// Compares addresses, so an equal copy is not found. The second entry gives 1, which
// `GetUnlockLevel` turns into 1 + 2 = 3.
int ExpRewardTable::IndexOf(const ExpRewardEntry& rewardEntry) const {
    const auto found = std::ranges::find_if(expRewards, [&](const auto& entry) { return entry.get() == &rewardEntry; });
    return found == expRewards.end() ? -1 : static_cast<int>(found - expRewards.begin());
}

}  // namespace kestrelfall
