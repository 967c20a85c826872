/*
 * Looks after the player's wallet, inventory and loadouts, and decides what counts as owned.
 * Loadouts sit in one table for each kind, and `FindOrAdd` makes or checks one whenever it is
 * asked for. The sync methods clear a table and build it again from item ids, turning each id into
 * an object through `FindOwnedEquipment`. That asks the inventory, so the inventory has to be up
 * to date before a sync.
 */
#include "content/playerdata/player_resources_data.h"

#include <algorithm>

#include "content/resources/inventory_resources.h"
#include "engine/core/registry.h"

namespace kestrelfall {

namespace {

// A loadout that is found is validated against the present inventory before it is handed out; the
// arguments serve only to make a new one. The reference is to the object behind the pointer, so it
// survives growth of the table, but must not be used after a sync has cleared it.
template <class Loadout, class... Arguments>
Loadout& FindOrAdd(std::vector<std::shared_ptr<Loadout>>& table, std::string_view characterId,
                   const Inventory& inventory, Arguments... arguments) {
    const auto found =
        std::ranges::find(table, characterId, [](const auto& each) -> std::string_view { return each->entityId; });
    if (found == table.end())
        return *table.emplace_back(std::make_shared<Loadout>(std::string(characterId), std::move(arguments)...));
    (*found)->Validate(inventory);
    return **found;
}

}  // namespace

ENGINE_TYPE(PlayerResourcesData) {
    type.Field("_currencies", &PlayerResourcesData::_currencies);
    type.Field("_inventory", &PlayerResourcesData::_inventory);
    type.Field("_sharedEquipmentSets", &PlayerResourcesData::_sharedEquipmentSets);
    type.Field("_characterSkinSlotsTable", &PlayerResourcesData::_characterSkinSlotsTable);
    type.Field("_characterGearSlotsTable", &PlayerResourcesData::_characterGearSlotsTable);
    type.Field("_characterPoseSetTable", &PlayerResourcesData::_characterPoseSetTable);
    type.Field("_claimedExpRewardCount", &PlayerResourcesData::_claimedExpRewardCount);
    type.AfterRead(&PlayerResourcesData::AddMissingParts);
}

// Runs on construction and after a read, so that the accessors can dereference their parts and
// `FindOrAdd` meets no null in a table.
void PlayerResourcesData::AddMissingParts() {
    if (!_currencies) ResetCurrency();
    if (!_inventory) ResetInventory();
    if (!_sharedEquipmentSets) _sharedEquipmentSets = std::make_shared<EquipmentSet>();
    std::erase(_characterSkinSlotsTable, nullptr);
    std::erase(_characterGearSlotsTable, nullptr);
    std::erase(_characterPoseSetTable, nullptr);
}

void PlayerResourcesData::SetClaimedExpRewardCount(int value) {
    _claimedExpRewardCount = value;
    // Raised on every call, even when the value stays the same.
    ClaimedExpRewardCountUpdatedEvent.Raise();
}

EntityEquipmentSlots& PlayerResourcesData::GetCharacterSkins(std::string_view characterId) {
    return FindOrAdd(_characterSkinSlotsTable, characterId, inventory(), DefaultSkinSlotsCapacity);
}

EntityGearSlots& PlayerResourcesData::GetCharacterGears(std::string_view characterId) {
    return FindOrAdd(_characterGearSlotsTable, characterId, inventory(), DefaultGearSlotsCapacity,
                     std::vector(DefaultGearCategories.begin(), DefaultGearCategories.end()));
}

EntityPoseSet& PlayerResourcesData::GetCharacterPoses(std::string_view characterId) {
    return FindOrAdd(_characterPoseSetTable, characterId, inventory());
}

EquipmentList PlayerResourcesData::GetAllCharacterEquipments(std::string_view characterId) {
    // This list is a copy, so erasing the nulls below leaves the loadouts alone. Asking for an
    // unknown character adds a loadout to each of the three tables.
    EquipmentList all = GetCharacterGears(characterId).equipments();
    std::ranges::copy(GetCharacterSkins(characterId).equipments(), std::back_inserter(all));
    std::ranges::copy(GetCharacterPoses(characterId).equipments(), std::back_inserter(all));
    std::erase(all, nullptr);
    return all;
}

Inventory::Entries PlayerResourcesData::GetInventoryEquipments(EquipmentType equipmentType) const {
    Inventory::Entries entries = inventory().FindItemsOfType<EquipmentEntry>();
    std::erase_if(entries, [&](const auto& entry) {
        const auto* definition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(entry->item->id);
        return !definition || definition->equipmentType != equipmentType;
    });
    return entries;
}

bool PlayerResourcesData::IsObtained(const ItemEntry& item) const {
    const ItemDefinition* definition = InventoryResources::LoadItemDefinition(item.id);
    // An item that everybody has counts with any instance id; the others need that exact copy.
    return (definition && definition->isObtainedInitially) || inventory().ContainsItem(item);
}

std::shared_ptr<EquipmentEntry> PlayerResourcesData::FindOwnedEquipment(const std::string& itemId) const {
    // Hands out the inventory's own object, not a copy. An owned item that is no equipment gives
    // null.
    if (const auto owned = inventory().GetItemById(itemId))
        return std::dynamic_pointer_cast<EquipmentEntry>(owned->item);
    // The inventory has no instance 0 of the item at this point, so only `isObtainedInitially` can
    // let it through, as a new object at level 1.
    return IsObtained(ItemEntry(itemId)) ? std::make_shared<EquipmentEntry>(itemId) : nullptr;
}

void PlayerResourcesData::SyncCharacterGearSlotsTable(const LoadoutTable<int>& table) {
    // Characters that the new table lacks lose their loadout too, and get a new one at the next
    // request.
    _characterGearSlotsTable.clear();
    for (const auto& [characterId, slots] : table) {
        EntityGearSlots& gears = GetCharacterGears(characterId);
        for (const auto& [slotIndex, itemId] : slots) gears.TryEquip(FindOwnedEquipment(itemId), slotIndex);
    }
}

void PlayerResourcesData::SyncCharacterSkinSlotsTable(const LoadoutTable<int>& table) {
    _characterSkinSlotsTable.clear();
    for (const auto& [characterId, slots] : table) {
        EntityEquipmentSlots& skins = GetCharacterSkins(characterId);
        for (const auto& [slotIndex, itemId] : slots) skins.TryEquip(FindOwnedEquipment(itemId), slotIndex);
    }
}

void PlayerResourcesData::SyncCharacterPoseSetTable(const LoadoutTable<EntityPoseType>& table) {
    _characterPoseSetTable.clear();
    for (const auto& [characterId, itemIds] : table) {
        EntityPoseSet& poses = GetCharacterPoses(characterId);
        for (const auto& [poseType, itemId] : itemIds) {
            // The pose type serves only as a filter here: `TryEquip` gets the item alone.
            if (poseType != EntityPoseType::Undefined) poses.TryEquip(FindOwnedEquipment(itemId));
        }
    }
}

}  // namespace kestrelfall
