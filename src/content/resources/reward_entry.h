#pragma once

#include <memory>
#include <vector>

#include "content/playerdata/currency.h"
#include "content/playerdata/item_entry.h"

namespace kestrelfall {

enum class RewardType { Item, Currency, PlayerExp };
ENGINE_ENUM(RewardType, Item, Currency, PlayerExp)

/// One thing that the player receives. Experience needs no class of its own.
struct RewardEntry {
    RewardType rewardType = RewardType::Item;
    int quantity = 1;

    RewardEntry() = default;
    RewardEntry(RewardType rewardType, int quantity) : rewardType(rewardType), quantity(quantity) {}
    virtual ~RewardEntry() = default;
};

struct RewardEntry_Currency : RewardEntry {
    CurrencyType currencyType = CurrencyType::StandardCurrency;

    RewardEntry_Currency() : RewardEntry(RewardType::Currency, 1) {}
    RewardEntry_Currency(CurrencyType currencyType, int quantity, RewardType rewardType = RewardType::Currency)
        : RewardEntry(rewardType, quantity), currencyType(currencyType) {}
};

struct RewardEntry_Item : RewardEntry {
    std::shared_ptr<ItemEntry> item;

    RewardEntry_Item() = default;
    RewardEntry_Item(std::shared_ptr<ItemEntry> item, int quantity, RewardType rewardType = RewardType::Item)
        : RewardEntry(rewardType, quantity), item(std::move(item)) {}
};

using RewardList = std::vector<std::shared_ptr<RewardEntry>>;

/// What reaching one level gives.
struct ExpRewardEntry {
    RewardList rewards;
};

struct ExpRewardTable {
    static constexpr int kFirstLevel = 2;

    std::vector<std::shared_ptr<ExpRewardEntry>> expRewards;  ///< One per level, from `kFirstLevel`.

    /// Of that very object; -1 when it is not in the table.
    int IndexOf(const ExpRewardEntry& rewardEntry) const;
    int GetUnlockLevel(const ExpRewardEntry& rewardEntry) const { return IndexOf(rewardEntry) + kFirstLevel; }
};

}  // namespace kestrelfall
