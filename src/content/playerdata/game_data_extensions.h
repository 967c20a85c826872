#pragma once

#include <span>
#include <string>
#include <string_view>

#include "content/playerdata/currency.h"
#include "content/playerdata/item_entry.h"
#include "content/resources/entity_model_definition.h"

namespace kestrelfall {

struct ExpRewardEntry;
struct RewardEntry;
struct ShopProductEntry;

/// What the menus ask about the live player data. Missing content answers false, or an empty id. Before any data is
/// loaded, the answers are those for a new player.
struct GameDataExtensions {
    static bool IsObtained(const ItemEntry& item);
    static bool IsItemLocked(std::string_view itemId);
    static bool IsCharacterLocked(std::string_view characterId);

    /// A default skin or pose counts as equipped while no other is.
    static bool IsEquip(std::string_view equipmentId, std::string_view characterId);
    static bool IsEquip(const EquipmentEntry& entry, std::string_view characterId);
    static bool IsEquipGear(const EquipmentEntry& entry, std::string_view characterId);
    static bool IsEquipSkin(const EquipmentEntry& entry, std::string_view characterId);
    static bool IsEquipPose(const EquipmentEntry& entry, std::string_view characterId);
    static std::string GetEquippedCharacterSkinId(std::string_view characterId, bool fallbackToDefault);
    static std::string GetEquippedCharacterPoseId(std::string_view characterId, EntityPoseType poseType,
                                                  bool fallbackToDefault);

    static bool HasSufficientCurrency(const CurrencyEntry& cost);
    static bool HasSufficientItem(std::span<const ItemRequirementEntry> requiredItems);
    /// Only what is paid decides.
    static bool IsItemExchangeable(std::string_view itemId, int quantity, const CurrencyEntry& cost,
                                   std::span<const ItemRequirementEntry> requiredItems);
    static bool IsPurchasable(const ShopProductEntry& shopProduct);

    static bool CanUpgrade(const EquipmentEntry& entry);
    /// Pays, raises the level and saves; or does nothing. The entry should be the inventory's own.
    static bool TryUpgrade(EquipmentEntry& entry);

    /// Level-up rewards are claimed one at a time, in the table's order.
    static bool IsClaimed(const ExpRewardEntry& entry);
    static bool IsUnlocked(const ExpRewardEntry& entry);
    static bool IsClaimable(const ExpRewardEntry& entry);
    static bool HasClaimableExpReward();
};

/// These change the live player data, if there is any, and save it.
struct GameRewardExtensions {
    static void CommitReward(const RewardEntry& reward);
    /// Commits all that it holds, and removes its whole stack.
    static void CommitLootBox(const LootBoxEntry& lootBox);
};

}  // namespace kestrelfall
