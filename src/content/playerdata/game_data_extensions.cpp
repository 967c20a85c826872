/*
 * Answers questions about the player by joining the saved data with item, entity, reward and shop
 * definitions, and applies upgrades and rewards to it. Queries reach the data through one accessor
 * that picks the live record or a new player's, so they work before a load, while rewards go to
 * live data only. Definitions are looked up by id on each call, and a null result means that the
 * content is missing. Changes are made in memory first and then written by GameDataManager::Save.
 */
#include "content/playerdata/game_data_extensions.h"

#include <algorithm>

#include "content/playerdata/game_data_manager.h"
#include "content/resources/game_entity_resources.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/reward_resources.h"
#include "content/resources/shop_product_entry.h"

namespace kestrelfall {

namespace {

/// Stands in until data is loaded: a match can run without a save file.
engine::Global<GameData> newPlayer;

// Chosen anew on each call, because a load or reset swaps the live object. Do not keep the
// reference across either.
GameData& data() { return GameDataManager::IsGameDataLoaded() ? *GameDataManager::gameData() : *newPlayer; }
PlayerResourcesData& resources() { return data().playerResources(); }
Inventory& inventory() { return resources().inventory(); }
int playerLevel() { return data().playerProgression().GetLevelProgressionInfo().level(); }

// Null when the id has no equipment definition, or when the definition offers no step from the
// entry's current level.
const EquipmentUpgradeInfo* NextUpgradeOf(const EquipmentEntry& entry) {
    const auto* definition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(entry.id);
    return definition ? definition->GetUpgradeInfo(entry.level) : nullptr;
}

/// None for an entry that is not in the table in use.
std::optional<int> IndexOf(const ExpRewardEntry& entry) {
    // A missing table and an unknown entry both end up as a negative index, and so as an empty
    // result.
    const auto table = RewardResources::expRewardTable();
    const int index = table ? table->IndexOf(entry) : -1;
    return index >= 0 ? std::optional(index) : std::nullopt;
}

// Rewards are one level apart: if kFirstLevel were 2, index 0 would need level 2 and index 3 level
// 5.
bool IsRewardUnlocked(int index) { return playerLevel() >= index + ExpRewardTable::kFirstLevel; }

// Item and currency rewards need both the type tag and the matching class; if the two disagree,
// nothing is granted. Experience needs only the quantity in the base class, so it has no cast.
void Grant(const RewardEntry& reward, GameData& to) {
    const auto* item = dynamic_cast<const RewardEntry_Item*>(&reward);
    const auto* currency = dynamic_cast<const RewardEntry_Currency*>(&reward);
    if (reward.rewardType == RewardType::Item && item) {
        // A copy, because the inventory renumbers and upgrades what it holds.
        to.playerResources().inventory().AddItem(engine::Clone(item->item), reward.quantity);
    } else if (reward.rewardType == RewardType::Currency && currency) {
        to.playerResources().currencies().AddCurrency(currency->currencyType, reward.quantity);
    } else if (reward.rewardType == RewardType::PlayerExp) {
        to.playerProgression().AddExp(reward.quantity);
    }
}

}  // namespace

bool GameDataExtensions::IsObtained(const ItemEntry& item) { return resources().IsObtained(item); }

bool GameDataExtensions::IsItemLocked(std::string_view itemId) {
    const ItemDefinition* definition = InventoryResources::LoadItemDefinition(itemId);
    if (!definition) return false;
    // A definition that is itself locked stays so even when the player holds the item. Otherwise
    // owning it, or having it from the start, unlocks it.
    return definition->isLocked() || (!definition->isObtainedInitially && !inventory().ContainsItem(itemId));
}

bool GameDataExtensions::IsCharacterLocked(std::string_view characterId) {
    const auto* character =
        dynamic_cast<const CharacterDefinition*>(GameEntityResources::LoadEntityDefinition(characterId));
    // A character locked at first opens once its unlock item is in the inventory. An id that is
    // unknown or not a character's counts as not locked.
    return character && character->isLockedInitially && !inventory().ContainsItem(character->unlockItemId());
}

bool GameDataExtensions::IsEquip(std::string_view equipmentId, std::string_view characterId) {
    return IsEquip(EquipmentEntry(std::string(equipmentId)), characterId);
}

bool GameDataExtensions::IsEquip(const EquipmentEntry& entry, std::string_view characterId) {
    const auto* definition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(entry.id);
    if (!definition) return false;
    switch (definition->equipmentType) {
        case EquipmentType::Gear: return IsEquipGear(entry, characterId);
        case EquipmentType::Skin: return IsEquipSkin(entry, characterId);
        case EquipmentType::Pose: return IsEquipPose(entry, characterId);
    }
    return false;
}

bool GameDataExtensions::IsEquipGear(const EquipmentEntry& entry, std::string_view characterId) {
    return resources().GetCharacterGears(characterId).IsEquip(entry);
}

bool GameDataExtensions::IsEquipSkin(const EquipmentEntry& entry, std::string_view characterId) {
    if (resources().GetCharacterSkins(characterId).IsEquip(entry)) return true;
    const auto* skin = InventoryResources::LoadItemDefinition<EquipmentDefinition_Skin>(entry.id);
    // The fallback must be off here: with it on, the lookup could return the default skin's own
    // id, and the test for "nothing equipped" would fail.
    return skin && skin->IsEquippedByDefault() && GetEquippedCharacterSkinId(characterId, false).empty();
}

bool GameDataExtensions::IsEquipPose(const EquipmentEntry& entry, std::string_view characterId) {
    if (resources().GetCharacterPoses(characterId).IsEquip(entry)) return true;
    const auto* pose = InventoryResources::LoadItemDefinition<EquipmentDefinition_Pose>(entry.id);
    // Only a pose of the same type displaces the default; poses equipped for other types do not
    // matter.
    return pose && pose->IsEquippedByDefault() &&
           GetEquippedCharacterPoseId(characterId, pose->poseType, false).empty();
}

std::string GameDataExtensions::GetEquippedCharacterSkinId(std::string_view characterId, bool fallbackToDefault) {
    // Slot 0 is the one read for the skin. The entity model is loaded only if that slot is empty
    // and the caller wants the default.
    if (const auto skin = resources().GetCharacterSkins(characterId).GetEquipment(0)) return skin->id;
    const auto* model = fallbackToDefault ? GameEntityResources::LoadEntityModelDefinition(characterId) : nullptr;
    return model ? model->defaultSkinId : std::string();
}

std::string GameDataExtensions::GetEquippedCharacterPoseId(std::string_view characterId, EntityPoseType poseType,
                                                           bool fallbackToDefault) {
    if (const auto pose = resources().GetCharacterPoses(characterId).GetPoseOfType(poseType)) return pose->id;
    const auto* model = fallbackToDefault ? GameEntityResources::LoadEntityModelDefinition(characterId) : nullptr;
    return model ? model->GetDefaultPoseId(poseType) : std::string();
}

bool GameDataExtensions::HasSufficientCurrency(const CurrencyEntry& cost) {
    return resources().currencies().GetCurrency(cost.currencyType).value() >= cost.value();
}

bool GameDataExtensions::HasSufficientItem(std::span<const ItemRequirementEntry> requiredItems) {
    // An empty list of requirements is met, so a price in currency alone passes.
    return std::ranges::all_of(requiredItems, [](const ItemRequirementEntry& required) {
        return inventory().GetQuantityById(required.itemId) >= required.quantity;
    });
}

bool GameDataExtensions::IsItemExchangeable(std::string_view /*itemId*/, int /*quantity*/, const CurrencyEntry& cost,
                                            std::span<const ItemRequirementEntry> requiredItems) {
    return HasSufficientCurrency(cost) && HasSufficientItem(requiredItems);
}

bool GameDataExtensions::IsPurchasable(const ShopProductEntry& shopProduct) {
    if (!shopProduct.IsAffordable()) return false;
    const auto* product = dynamic_cast<const ShopProductEntry_Item*>(&shopProduct);
    // Products that are not items have no ownership rule, so being affordable is enough.
    if (!product) return true;
    const auto* definition = product->item ? InventoryResources::LoadItemDefinition(product->item->id) : nullptr;
    if (!definition || !definition->isPurchasable()) return false;
    // An item that cannot be bought repeatedly is refused once the inventory contains it.
    return definition->canPurchaseMultiple || !inventory().ContainsItem(*product->item);
}

bool GameDataExtensions::CanUpgrade(const EquipmentEntry& entry) {
    const EquipmentUpgradeInfo* step = NextUpgradeOf(entry);
    // A step without a cost is free of currency but still needs its items.
    return step && (!step->cost || HasSufficientCurrency(*step->cost)) && HasSufficientItem(step->requiredItems);
}

bool GameDataExtensions::TryUpgrade(EquipmentEntry& entry) {
    // Everything is checked before anything is paid, so a refused upgrade takes nothing. It also
    // guarantees that the step dereferenced next is not null.
    if (!CanUpgrade(entry)) return false;
    // Taken while the entry still has its old level: after Upgrade the same lookup would give the
    // following step, with another price.
    const EquipmentUpgradeInfo step = *NextUpgradeOf(entry);
    if (step.cost) resources().currencies().SubstractCurrency(step.cost->currencyType, step.cost->value());
    for (const auto& [itemId, quantity] : step.requiredItems) inventory().RemoveItem(ItemEntry(itemId), quantity);
    entry.Upgrade();
    // Saved once payment and new level are both in place, so this save cannot store one without
    // the other.
    GameDataManager::Save();
    return true;
}

bool GameDataExtensions::IsClaimed(const ExpRewardEntry& entry) {
    const auto index = IndexOf(entry);
    // The count of claimed rewards doubles as the index of the next one: with 3 claimed, indices 0
    // to 2 are claimed and 3 is next.
    return index && *index < resources().claimedExpRewardCount();
}

bool GameDataExtensions::IsUnlocked(const ExpRewardEntry& entry) {
    const auto index = IndexOf(entry);
    return index && IsRewardUnlocked(*index);
}

bool GameDataExtensions::IsClaimable(const ExpRewardEntry& entry) {
    // An empty optional never equals a number, so an entry outside the table is not claimable.
    // Equality also rules out skipping ahead: with 3 claimed, index 4 has to wait even if its
    // level is reached.
    return IndexOf(entry) == resources().claimedExpRewardCount() && IsUnlocked(entry);
}

bool GameDataExtensions::HasClaimableExpReward() {
    const auto table = RewardResources::expRewardTable();
    const int next = resources().claimedExpRewardCount();
    // Once all are claimed, next equals the table's size and the answer is false.
    return table && next < std::ssize(table->expRewards) && IsRewardUnlocked(next);
}

void GameRewardExtensions::CommitReward(const RewardEntry& reward) {
    if (GameData* live = GameDataManager::gameData()) Grant(reward, *live);
    GameDataManager::Save();
}

void GameRewardExtensions::CommitLootBox(const LootBoxEntry& lootBox) {
    // Empty slots are skipped, and each reward is saved as it is granted: a box with two rewards
    // saves three times, counting its own removal.
    for (const auto& reward : lootBox.rewards) {
        if (reward) CommitReward(*reward);
    }
    if (!GameDataManager::IsGameDataLoaded()) return;
    inventory().RemoveItem(lootBox);
    GameDataManager::Save();
}

}  // namespace kestrelfall
