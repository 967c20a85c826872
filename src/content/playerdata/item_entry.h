#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kestrelfall {

struct RewardEntry;

/// Names an item that is owned or on offer.
struct ItemEntry {
    std::string id;               ///< Of its definition.
    int inventoryInstanceId = 0;  ///< Which copy in the inventory.

    ItemEntry() = default;
    explicit ItemEntry(std::string id) : id(std::move(id)) {}
    ItemEntry(const ItemEntry&) = default;
    ItemEntry& operator=(const ItemEntry&) = default;
    virtual ~ItemEntry() = default;

    /// "MemoryCore_0".
    std::string inventoryKey() const { return id + '_' + std::to_string(inventoryInstanceId); }
    bool HasSameKey(const ItemEntry& other) const {
        return inventoryInstanceId == other.inventoryInstanceId && id == other.id;
    }
};

/// The inventory and the loadouts share these objects, so that an upgrade shows in all of them.
struct EquipmentEntry : ItemEntry {
    int level = 1;

    EquipmentEntry() = default;
    explicit EquipmentEntry(std::string id, int level = 1) : ItemEntry(std::move(id)), level(level) {}

    /// False for an item that is no equipment.
    bool IsLevelMax() const;
    void Upgrade();
};

using EquipmentList = std::vector<std::shared_ptr<EquipmentEntry>>;

struct LootBoxEntry : ItemEntry {
    std::vector<std::shared_ptr<RewardEntry>> rewards;

    using ItemEntry::ItemEntry;
};

/// Part of a price.
struct ItemRequirementEntry {
    std::string itemId;
    int quantity = 1;
};

}  // namespace kestrelfall
