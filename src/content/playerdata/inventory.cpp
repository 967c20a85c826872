/*
 * Keeps the player's items as a list in order of addition, with a lookup from inventory key to the
 * same entry objects. New items and loaded ones alike go through `Adopt`, which fills both, and
 * `RemoveInventoryEntry` takes an entry out of both. While an entry is held, the inventory listens
 * to its quantity, so that a change in one stack is also raised as a change of the inventory.
 */
#include "content/playerdata/inventory.h"

#include "content/playerdata/saturate.h"
#include "content/resources/inventory_resources.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(InventoryEntry) {
    type.Field("_item", &InventoryEntry::item);
    type.Field("_quantity", &InventoryEntry::_quantity, &InventoryEntry::setQuantity);
    type.AfterRead([](InventoryEntry& entry) { entry.setQuantity(entry._quantity); });
}

void InventoryEntry::setQuantity(int quantity) {
    quantity = std::max(quantity, 0);
    if (std::exchange(_quantity, quantity) != quantity) QuantityUpdatedEvent.Raise();
}

ENGINE_TYPE(Inventory) {
    type.Field("_entries", &Inventory::_entries);
    type.Field("_entryLookup", &Inventory::_entryLookup);
    type.AfterRead(&Inventory::Reindex);
}

// The lookup is saved, but the list is the authority: a file cannot make the two disagree.
void Inventory::Reindex() {
    _entryLookup.clear();
    // The old list is moved out first, because `Adopt` appends to `_entries` while this loop runs.
    // Null entries, entries without an item and later duplicates of a key drop out.
    for (const auto& entry : std::exchange(_entries, {})) Adopt(entry);
}

bool Inventory::Adopt(const std::shared_ptr<InventoryEntry>& entry) {
    if (!entry || !entry->item) return false;
    auto& indexed = _entryLookup[entry->item->inventoryKey()];
    // A new key has just been given an empty slot; a filled one means that the key is taken, and
    // the first entry stays.
    if (indexed) return false;
    indexed = _entries.emplace_back(entry);
    entry->QuantityUpdatedEvent.AddUnique(this, &Inventory::OnQuantityUpdated);
    return true;
}

void Inventory::AddItem(std::shared_ptr<ItemEntry> item, int quantity) {
    if (!item) return;
    if (quantity <= 0) return engine::log::Warning("Invalid quantity: {}", quantity);
    const ItemDefinition* definition = InventoryResources::LoadItemDefinition(item->id);
    if (!definition) return;

    if (const auto held = GetItem(*item)) {
        if (definition->isUnique) return;
        if (definition->isStackable) return held->setQuantity(SaturatingAdd(held->quantity(), quantity));
        // Renumbering the object that an entry holds already would change that entry's key under it.
        if (held->item == item) item = engine::Clone(item);
    }
    // Must come before the entry is adopted, since the key is built from this number.
    item->inventoryInstanceId = NextInstanceId(item->id);
    AddInventoryEntry(std::make_shared<InventoryEntry>(std::move(item), quantity));
}

int Inventory::NextInstanceId(std::string_view id) const {
    int next = 0;
    for (const auto& entry : _entries) {
        // One above the highest number in use, so gaps stay open: with copies 0 and 2 held, the
        // next is 3.
        if (entry->item->id == id) next = std::max(next, SaturatingAdd(entry->item->inventoryInstanceId, 1));
    }
    return next;
}

void Inventory::RemoveItem(const ItemEntry& item) { RemoveInventoryEntry(GetItem(item)); }

void Inventory::RemoveItem(const ItemEntry& item, int quantity) {
    if (quantity <= 0) return engine::log::Error("Invalid quantity: {}", quantity);
    const auto entry = GetItem(item);
    if (!entry) return;
    // Taking 5 from a stack of 3 ends at 0, since `setQuantity` clamps, and the entry then goes.
    // That raises `InventoryUpdatedEvent` twice, for the quantity and for the removal.
    entry->setQuantity(entry->quantity() - quantity);
    if (entry->quantity() == 0) RemoveInventoryEntry(entry);
}

void Inventory::AddInventoryEntry(std::shared_ptr<InventoryEntry> entry) {
    if (Adopt(entry)) InventoryUpdatedEvent.Raise();
}

void Inventory::RemoveInventoryEntry(std::shared_ptr<InventoryEntry> entry) {
    // Compares pointers, so another object with the same key removes nothing. A null entry is not
    // in the list and returns here, before it is dereferenced.
    if (std::erase(_entries, entry) == 0) return;
    // The key is built from the item's present id and number, so neither may change while the
    // entry is held.
    _entryLookup.Remove(entry->item->inventoryKey());
    entry->QuantityUpdatedEvent.RemoveAll(this);
    InventoryUpdatedEvent.Raise();
}

bool Inventory::ContainsItem(std::string_view id) const {
    return std::ranges::any_of(_entries, [&](const auto& entry) { return entry->item->id == id; });
}

std::shared_ptr<InventoryEntry> Inventory::GetItem(const ItemEntry& item) const {
    return GetItemByInventoryKey(item.inventoryKey());
}

std::shared_ptr<InventoryEntry> Inventory::GetItemByInventoryKey(std::string_view key) const {
    return _entryLookup.ValueOr(key);
}

std::shared_ptr<InventoryEntry> Inventory::GetItemById(std::string_view id) const {
    return GetItem(ItemEntry(std::string(id)));
}

int Inventory::GetQuantityById(std::string_view id) const {
    const auto entry = GetItemById(id);
    return entry ? entry->quantity() : 0;
}

}  // namespace kestrelfall
