/*
 * Implements loadouts in two shapes over one list: sets, which grow and shrink, and slots, which
 * keep their length and hold null where empty. TryEquip asks the virtual CanEquip, which each
 * derived class narrows by calling its base, and then stores the entry and raises the update.
 * Removal goes through the virtual RemoveAt, which closes the gap in a set and leaves a null in a
 * slot. The hooks that run after reading restore what the other methods rely on.
 */
#include "content/playerdata/equipment_collection.h"

#include <algorithm>

#include "content/playerdata/inventory.h"
#include "content/resources/inventory_resources.h"
#include "engine/core/data_error.h"
#include "engine/core/registry.h"
#include "framework/services/serialization/field_tags.h"

namespace kestrelfall {

namespace {

/// Far above any real loadout. It keeps a damaged file from asking for gigabytes.
constexpr int kMaxCapacity = 256;

// The CanEquip checks take a null result as a refusal, and ask for a narrower T to test for a pose
// or gear.
template <class T = EquipmentDefinition>
const T* DefinitionOf(const EquipmentEntry& entry) {
    return InventoryResources::LoadItemDefinition<T>(entry.id);
}

bool Suits(const EquipmentEntry& entry, std::string_view entityId) {
    const auto* definition = DefinitionOf(entry);
    return definition && definition->IsCompatibleWithEntity(entityId);
}

}  // namespace

ENGINE_TYPE(EquipmentSet) {
    type.Field("_equipments", &EquipmentSet::_equipments).Tag(FieldTag::kProtected);
    // GetPoseOfType dereferences entries without a null check, so none may remain in a set.
    type.AfterRead([](EquipmentSet& set) { std::erase(set._equipments, nullptr); });
}

ENGINE_TYPE(EntityEquipmentSet, EquipmentSet) { type.Field("entityId", &EntityEquipmentSet::entityId); }

ENGINE_TYPE(EntityPoseSet, EntityEquipmentSet) {}

ENGINE_TYPE(EquipmentSlots) {
    type.Field("capacity", &EquipmentSlots::_capacity);
    type.Field("_equipments", &EquipmentSlots::_equipments).Tag(FieldTag::kProtected).Tag(FieldTag::kArray);
    type.AfterRead(&EquipmentSlots::Repair);
}

ENGINE_TYPE(EntityEquipmentSlots, EquipmentSlots) { type.Field("entityId", &EntityEquipmentSlots::entityId); }

ENGINE_TYPE(EntityGearSlots, EntityEquipmentSlots) {
    type.Field("gearSlotCategories", &EntityGearSlots::gearSlotCategories).Tag(FieldTag::kArray);
}

std::shared_ptr<EquipmentEntry> EquipmentCollection::GetEquipment(std::string_view id) const {
    const auto found = std::ranges::find_if(_equipments, [&](const auto& entry) { return entry && entry->id == id; });
    return found == _equipments.end() ? nullptr : *found;
}

// Gives -1 when nothing matches, which Unequip then ignores as an index outside the content.
int EquipmentCollection::IndexOf(const EquipmentEntry& entry) const {
    const auto found =
        std::ranges::find_if(_equipments, [&](const auto& other) { return other && other->HasSameKey(entry); });
    return found == _equipments.end() ? -1 : static_cast<int>(found - _equipments.begin());
}

bool EquipmentCollection::CanEquip(const EquipmentEntry& entry) const {
    if (IsEquip(entry)) return false;
    const auto* definition = DefinitionOf(entry);
    // The same key was refused above; another entry with the same id passes only if its definition
    // allows multiples.
    return definition && (definition->canEquipMultiple || !IsEquip(entry.id));
}

void EquipmentCollection::Unequip(int index) {
    if (!HasIndex(index)) return;
    RemoveAt(index);
    OnContentUpdated();
}

void EquipmentCollection::Validate(const Inventory& inventory) {
    // Runs backwards because a set's RemoveAt shifts what follows: erasing index 1 of 3 moves the
    // last entry to 1, and that one has been visited already.
    for (int index = static_cast<int>(_equipments.size()) - 1; index >= 0; --index) {
        auto& entry = _equipments[index];
        if (!entry) continue;
        const auto* definition = DefinitionOf<ItemDefinition>(*entry);
        // What every player starts with stays as it is, without a look at the inventory.
        if (definition && definition->isObtainedInitially) continue;
        const auto owned = definition ? inventory.GetItem(*entry) : nullptr;
        // The cast gives null for an owned item that is no EquipmentEntry, so that is dropped like
        // one not owned.
        entry = owned ? std::dynamic_pointer_cast<EquipmentEntry>(owned->item) : nullptr;
        if (!entry) RemoveAt(index);
    }
}

bool EquipmentSet::TryEquip(std::shared_ptr<EquipmentEntry> entry) {
    if (!entry || !CanEquip(*entry)) return false;
    Equip(std::move(entry));
    return true;
}

void EquipmentSet::Equip(std::shared_ptr<EquipmentEntry> entry) {
    _equipments.push_back(std::move(entry));
    OnContentUpdated();
}

bool EntityEquipmentSet::CanEquip(const EquipmentEntry& entry) const {
    return Suits(entry, entityId) && EquipmentSet::CanEquip(entry);
}

bool EntityPoseSet::CanEquip(const EquipmentEntry& entry) const {
    return EntityEquipmentSet::CanEquip(entry) && DefinitionOf<EquipmentDefinition_Pose>(entry);
}

std::shared_ptr<EquipmentEntry> EntityPoseSet::GetPoseOfType(EntityPoseType poseType) const {
    for (const auto& entry : _equipments) {
        const auto* pose = DefinitionOf<EquipmentDefinition_Pose>(*entry);
        if (pose && pose->poseType == poseType) return entry;
    }
    return nullptr;
}

void EntityPoseSet::Equip(std::shared_ptr<EquipmentEntry> entry) {
    // Read before the entry is moved away. The dereference relies on TryEquip having called
    // CanEquip, which requires a pose definition. The loop then clears every pose of this type, as
    // a set read from a file may hold several, and each removal raises its own update.
    const EntityPoseType poseType = DefinitionOf<EquipmentDefinition_Pose>(*entry)->poseType;
    while (const auto replaced = GetPoseOfType(poseType)) Unequip(*replaced);
    EntityEquipmentSet::Equip(std::move(entry));
}

void EquipmentSlots::Repair() {
    // Must come before the resize, where a negative capacity would turn into a huge size. 256
    // still passes and 257 throws.
    if (_capacity < 0 || _capacity > kMaxCapacity) throw engine::DataError("a loadout's capacity is out of range");
    // With a capacity of 3, five saved entries lose the last two, and a single one gains two empty
    // slots.
    _equipments.resize(_capacity);
    for (auto& entry : _equipments) {
        if (entry && entry->id.empty()) entry = nullptr;
    }
}

std::shared_ptr<EquipmentEntry> EquipmentSlots::GetEquipment(int slotIndex) const {
    return HasIndex(slotIndex) ? _equipments[slotIndex] : nullptr;
}

bool EquipmentSlots::CanEquip(const EquipmentEntry& entry, int slotIndex) const {
    // The check covers the whole loadout, the target slot included: an entry already in one slot
    // is refused for another until it is unequipped.
    return HasIndex(slotIndex) && CanEquip(entry);
}

bool EquipmentSlots::TryEquip(std::shared_ptr<EquipmentEntry> entry, int slotIndex) {
    if (!entry || !CanEquip(*entry, slotIndex)) return false;
    // Raises an update of its own while the slot is empty, so listeners hear twice for one
    // successful call.
    Unequip(slotIndex);
    _equipments[slotIndex] = std::move(entry);
    OnContentUpdated();
    return true;
}

bool EntityEquipmentSlots::CanEquip(const EquipmentEntry& entry, int slotIndex) const {
    return Suits(entry, entityId) && EquipmentSlots::CanEquip(entry, slotIndex);
}

bool EntityGearSlots::CanEquip(const EquipmentEntry& entry, int slotIndex) const {
    if (!EntityEquipmentSlots::CanEquip(entry, slotIndex)) return false;
    // The base check has already ruled out a negative or too large index. With two categories and
    // a capacity of 4, slots 0 and 1 are restricted, while 2 and 3 take whatever passed that
    // check.
    if (slotIndex >= std::ssize(gearSlotCategories)) return true;
    const auto* gear = DefinitionOf<GearDefinition>(entry);
    return gear && gear->gearCategory == gearSlotCategories[slotIndex];
}

}  // namespace kestrelfall
