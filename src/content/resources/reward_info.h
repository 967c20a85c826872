#pragma once

#include <memory>
#include <string>

#include "content/resources/display_info.h"
#include "content/resources/reward_entry.h"

namespace engine {
class Sprite;
}

namespace kestrelfall {

/// The texts and icon of one category of reward. In the texts, {0} is the reward's name and {1} its quantity.
struct RewardInfo {
    std::string title;
    std::string name;  ///< Empty for the bare name of what is given.
    std::string description;

    /// What it describes at the moment.
    std::shared_ptr<const RewardEntry> rewardEntry;

    virtual ~RewardInfo() = default;

    virtual std::string GetFormattedName() const { return name; }
    virtual std::string GetFormattedDescription() const { return description; }
    virtual engine::Sprite* LoadIcon() const { return nullptr; }
};

struct RewardInfo_Item : RewardInfo {
    const RewardEntry_Item* itemReward() const;
    const ItemInfo* itemInfo() const;

    std::string GetFormattedName() const override;
    std::string GetFormattedDescription() const override;
    engine::Sprite* LoadIcon() const override;

protected:
    const ItemEntry* item() const;
};

struct RewardInfo_Character : RewardInfo_Item {
    std::string GetFormattedName() const override;
    std::string GetFormattedDescription() const override;
};

/// Its description has no quantity.
struct RewardInfo_Equipment : RewardInfo_Item {
    std::string GetFormattedDescription() const override;
};

struct RewardInfo_Currency : RewardInfo {
    const RewardEntry_Currency* currencyReward() const;
    const CurrencyInfo* currencyInfo() const;

    std::string GetFormattedName() const override;
    std::string GetFormattedDescription() const override;
    engine::Sprite* LoadIcon() const override;
};

}  // namespace kestrelfall
