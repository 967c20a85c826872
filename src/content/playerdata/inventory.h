#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/playerdata/item_entry.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/ordered_map.h"

namespace kestrelfall {

/// One stack.
class InventoryEntry {
public:
    static constexpr int MaxItemQuantity = std::numeric_limits<int>::max();

    /// Only when it changed.
    engine::Event<> QuantityUpdatedEvent;

    std::shared_ptr<ItemEntry> item;  ///< Never null in an inventory.

    InventoryEntry() = default;
    InventoryEntry(std::shared_ptr<ItemEntry> item, int quantity) : item(std::move(item)) { setQuantity(quantity); }

    int quantity() const { return _quantity; }
    /// Stops at 0.
    void setQuantity(int quantity);

private:
    ENGINE_FRIEND(InventoryEntry);
    int _quantity = 1;
};

/// What the player owns. No two entries have the same key.
class Inventory : public engine::Tracked {
public:
    using Entries = std::vector<std::shared_ptr<InventoryEntry>>;

    /// An entry came, went or changed its quantity.
    engine::Event<> InventoryUpdatedEvent;

    Inventory() = default;
    Inventory(const Inventory&) = delete;

    /// In order of addition.
    const Entries& entries() const { return _entries; }

    /// Stacks, or does nothing, or keeps the very object and gives it its instance id: as the definition says.
    void AddItem(std::shared_ptr<ItemEntry> item, int quantity);
    /// The whole stack.
    void RemoveItem(const ItemEntry& item);
    void RemoveItem(const ItemEntry& item, int quantity);

    /// Does nothing when its key is taken.
    void AddInventoryEntry(std::shared_ptr<InventoryEntry> entry);
    void RemoveInventoryEntry(std::shared_ptr<InventoryEntry> entry);

    /// Any instance.
    bool ContainsItem(std::string_view id) const;
    /// That instance.
    bool ContainsItem(const ItemEntry& item) const { return GetItem(item) != nullptr; }

    std::shared_ptr<InventoryEntry> GetItem(const ItemEntry& item) const;
    std::shared_ptr<InventoryEntry> GetItemByInventoryKey(std::string_view key) const;
    /// Instance 0 only.
    std::shared_ptr<InventoryEntry> GetItemById(std::string_view id) const;
    /// Of instance 0; 0 when there is none.
    int GetQuantityById(std::string_view id) const;

    template <class T>
    Entries FindItemsOfType() const {
        Entries found;
        for (const auto& entry : _entries) {
            if (dynamic_cast<const T*>(entry->item.get())) found.push_back(entry);
        }
        return found;
    }

private:
    ENGINE_FRIEND(Inventory);

    bool Adopt(const std::shared_ptr<InventoryEntry>& entry);
    void Reindex();
    int NextInstanceId(std::string_view id) const;
    void OnQuantityUpdated() { InventoryUpdatedEvent.Raise(); }

    Entries _entries;
    engine::OrderedMap<std::string, std::shared_ptr<InventoryEntry>> _entryLookup;
};

}  // namespace kestrelfall
