/*
 * Turns a reward and the text patterns of its category into the strings and icon to show. The
 * accessors narrow the shared `rewardEntry` to the type the category expects and look up the
 * item's or currency's info from it; the formatting methods then fill the patterns. When a lookup
 * gives null, the pattern comes back as written. `rewardEntry` has to be set before the methods
 * are of use.
 */
#include "content/resources/reward_info.h"

#include "content/resources/game_ui_resources.h"
#include "content/resources/info_texts.h"
#include "content/resources/inventory_resources.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"

namespace kestrelfall {

// `rewardEntry` is left out on purpose of the data: `RewardResources::LoadRewardInfo` attaches it
// after the texts are read.
ENGINE_TYPE(RewardInfo) {
    type.Field("title", &RewardInfo::title);
    type.Field("name", &RewardInfo::name);
    type.Field("description", &RewardInfo::description);
}

// An empty body still ties the type to its base; the derived types differ in behaviour, not in
// data.
ENGINE_TYPE(RewardInfo_Item, RewardInfo) {}

ENGINE_TYPE(RewardInfo_Character, RewardInfo_Item) {}

ENGINE_TYPE(RewardInfo_Equipment, RewardInfo_Item) {}

ENGINE_TYPE(RewardInfo_Currency, RewardInfo) {}

// Null both when no reward is attached and when it is of another kind, as `dynamic_cast` passes
// null through.
const RewardEntry_Item* RewardInfo_Item::itemReward() const {
    return dynamic_cast<const RewardEntry_Item*>(rewardEntry.get());
}

// Also null for an item reward that carries no item.
const ItemEntry* RewardInfo_Item::item() const { return itemReward() ? itemReward()->item.get() : nullptr; }

const ItemInfo* RewardInfo_Item::itemInfo() const { return info_texts::InfoOf(item()); }

engine::Sprite* RewardInfo_Item::LoadIcon() const { return info_texts::IconOf(item()); }

std::string RewardInfo_Item::GetFormattedName() const {
    const ItemInfo* info = itemInfo();
    return info ? info_texts::Named(name, info->GetName(0)) : name;
}

std::string RewardInfo_Item::GetFormattedDescription() const {
    const ItemInfo* info = itemInfo();
    // With the pattern "{1} x {0}", a reward of 5 of an item named Iron reads "5 x Iron".
    return info ? engine::text::Format(description, info->GetName(0), rewardEntry->quantity) : description;
}

std::string RewardInfo_Equipment::GetFormattedDescription() const {
    const ItemInfo* info = itemInfo();
    // Only {0} gets a value here, so the pattern must not rely on {1}.
    return info ? engine::text::Format(description, info->GetName(0)) : description;
}

std::string RewardInfo_Character::GetFormattedName() const {
    const auto* unlock = info_texts::AsUnlock(item());
    // An item that is not an unlock is treated as a plain item. An unlock whose character is not
    // found gives the pattern instead.
    if (!unlock) return RewardInfo_Item::GetFormattedName();
    const EntityInfo* character = info_texts::CharacterOf(*unlock);
    return character ? info_texts::Named(name, character->name) : name;
}

std::string RewardInfo_Character::GetFormattedDescription() const {
    const auto* unlock = info_texts::AsUnlock(item());
    if (!unlock) return RewardInfo_Item::GetFormattedDescription();
    const EntityInfo* character = info_texts::CharacterOf(*unlock);
    return character ? engine::text::Format(description, character->name) : description;
}

const RewardEntry_Currency* RewardInfo_Currency::currencyReward() const {
    return dynamic_cast<const RewardEntry_Currency*>(rewardEntry.get());
}

const CurrencyInfo* RewardInfo_Currency::currencyInfo() const {
    return currencyReward() ? InventoryResources::LoadCurrencyInfo(currencyReward()->currencyType) : nullptr;
}

engine::Sprite* RewardInfo_Currency::LoadIcon() const {
    // The icon depends on the currency type alone, so it needs no `CurrencyInfo`.
    return currencyReward() ? GameUIResources::LoadCurrencyIcon(currencyReward()->currencyType) : nullptr;
}

std::string RewardInfo_Currency::GetFormattedName() const {
    const CurrencyInfo* info = currencyInfo();
    return info ? info_texts::Named(name, info->name) : name;
}

std::string RewardInfo_Currency::GetFormattedDescription() const {
    const CurrencyInfo* info = currencyInfo();
    return info ? engine::text::Format(description, info->name, rewardEntry->quantity) : description;
}

}  // namespace kestrelfall
