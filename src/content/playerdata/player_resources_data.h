#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/playerdata/currency.h"
#include "content/playerdata/equipment_collection.h"
#include "content/playerdata/inventory.h"

namespace kestrelfall {

/// The wallet, the inventory and the loadouts. A reset or a sync replaces the part's object, and its listeners go with
/// it: fetch a part anew in each frame that needs it.
class PlayerResourcesData {
public:
    static constexpr int DefaultSkinSlotsCapacity = 1;
    static constexpr int DefaultGearSlotsCapacity = 4;
    static constexpr std::array DefaultGearCategories{GearCategory::Square, GearCategory::Hexagon,
                                                      GearCategory::Triangle, GearCategory::Circle};

    /// The backend's form of a loadout table: by character id, the item id in each slot or of each pose type.
    template <class Key>
    using LoadoutTable = engine::OrderedMap<std::string, engine::OrderedMap<Key, std::string>>;

    engine::Event<> ClaimedExpRewardCountUpdatedEvent;

    PlayerResourcesData() { AddMissingParts(); }
    PlayerResourcesData(const PlayerResourcesData&) = delete;

    CurrencyCollection& currencies() const { return *_currencies; }
    Inventory& inventory() const { return *_inventory; }
    EquipmentSet& sharedEquipmentSets() const { return *_sharedEquipmentSets; }
    void ResetCurrency() { _currencies = std::make_shared<CurrencyCollection>(); }
    void ResetInventory() { _inventory = std::make_shared<Inventory>(); }

    /// How many level-up rewards, from the first, have been claimed.
    int claimedExpRewardCount() const { return _claimedExpRewardCount; }
    void SetClaimedExpRewardCount(int value);

    /// Made on first request, and checked against the inventory on every other.
    EntityEquipmentSlots& GetCharacterSkins(std::string_view characterId);
    EntityGearSlots& GetCharacterGears(std::string_view characterId);
    EntityPoseSet& GetCharacterPoses(std::string_view characterId);
    /// Gear, then skin, then poses; without the empty slots.
    EquipmentList GetAllCharacterEquipments(std::string_view characterId);

    Inventory::Entries GetInventoryEquipments(EquipmentType equipmentType) const;
    /// That instance is in the inventory, or everybody has the item from the start.
    bool IsObtained(const ItemEntry& item) const;

    /// These rebuild a whole table, leaving out what is not owned or does not fit.
    void SyncCharacterGearSlotsTable(const LoadoutTable<int>& table);
    void SyncCharacterSkinSlotsTable(const LoadoutTable<int>& table);
    void SyncCharacterPoseSetTable(const LoadoutTable<EntityPoseType>& table);

private:
    ENGINE_FRIEND(PlayerResourcesData);

    void AddMissingParts();
    /// What to equip for an item id; null when the player has no such equipment.
    std::shared_ptr<EquipmentEntry> FindOwnedEquipment(const std::string& itemId) const;

    std::shared_ptr<CurrencyCollection> _currencies;
    std::shared_ptr<Inventory> _inventory;
    std::shared_ptr<EquipmentSet> _sharedEquipmentSets;
    std::vector<std::shared_ptr<EntityEquipmentSlots>> _characterSkinSlotsTable;
    std::vector<std::shared_ptr<EntityGearSlots>> _characterGearSlotsTable;
    std::vector<std::shared_ptr<EntityPoseSet>> _characterPoseSetTable;
    int _claimedExpRewardCount = 0;
};

}  // namespace kestrelfall
