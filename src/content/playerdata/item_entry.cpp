/*
 * Registers the item records with the engine, and raises equipment levels up to the cap in the
 * item's definition.
 */
#include "content/playerdata/item_entry.h"

#include "content/playerdata/saturate.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/reward_entry.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(ItemEntry) {
    type.Field("id", &ItemEntry::id).Tag("json:level=EquipmentEntry").Tag("json:rewards=LootBoxEntry");
    type.Field("inventoryInstanceId", &ItemEntry::inventoryInstanceId);
}

ENGINE_TYPE(EquipmentEntry, ItemEntry) { type.Field("level", &EquipmentEntry::level); }

ENGINE_TYPE(LootBoxEntry, ItemEntry) { type.Field("rewards", &LootBoxEntry::rewards); }

ENGINE_TYPE(ItemRequirementEntry) {
    type.Field("_itemId", &ItemRequirementEntry::itemId);
    type.Field("_quantity", &ItemRequirementEntry::quantity);
}

bool EquipmentEntry::IsLevelMax() const {
    const auto* definition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(id);
    return definition && level >= definition->maxLevel();
}

// With a cap of 10, level 9 becomes 10 and a further call changes nothing. Without an equipment
// definition there is no cap but the range of `int`.
void EquipmentEntry::Upgrade() {
    if (!IsLevelMax()) level = SaturatingAdd(level, 1);
}

}  // namespace kestrelfall
