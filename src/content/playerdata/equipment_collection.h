#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/playerdata/item_entry.h"
#include "content/resources/equipment_definition.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"

namespace kestrelfall {

class Inventory;

/// A loadout.
class EquipmentCollection {
public:
    engine::Event<> ContentUpdatedEvent;

    virtual ~EquipmentCollection() = default;

    /// Empty slots are null.
    const EquipmentList& equipments() const { return _equipments; }

    std::shared_ptr<EquipmentEntry> GetEquipment(std::string_view id) const;
    bool IsEquip(std::string_view id) const { return GetEquipment(id) != nullptr; }
    /// By inventory key.
    bool IsEquip(const EquipmentEntry& entry) const { return IndexOf(entry) >= 0; }

    virtual bool CanEquip(const EquipmentEntry& entry) const;
    /// Does nothing for an index outside the content.
    void Unequip(int index);
    void Unequip(const EquipmentEntry& entry) { Unequip(IndexOf(entry)); }

    /// Drops what the player no longer owns, and swaps the rest for the inventory's own objects. Raises nothing.
    void Validate(const Inventory& inventory);

protected:
    bool HasIndex(int index) const { return index >= 0 && index < std::ssize(_equipments); }
    virtual void RemoveAt(int index) = 0;
    virtual void OnContentUpdated() { ContentUpdatedEvent.Raise(); }

    EquipmentList _equipments;

private:
    int IndexOf(const EquipmentEntry& entry) const;
};

/// A list of any length.
class EquipmentSet : public EquipmentCollection {
public:
    bool TryEquip(std::shared_ptr<EquipmentEntry> entry);

protected:
    virtual void Equip(std::shared_ptr<EquipmentEntry> entry);
    void RemoveAt(int index) override { _equipments.erase(_equipments.begin() + index); }

private:
    ENGINE_FRIEND(EquipmentSet);
};

class EntityEquipmentSet : public EquipmentSet {
public:
    std::string entityId;

    EntityEquipmentSet() = default;
    explicit EntityEquipmentSet(std::string entityId) : entityId(std::move(entityId)) {}

    bool CanEquip(const EquipmentEntry& entry) const override;
};

/// Holds at most one pose of each type.
class EntityPoseSet : public EntityEquipmentSet {
public:
    using EntityEquipmentSet::EntityEquipmentSet;

    bool CanEquip(const EquipmentEntry& entry) const override;
    std::shared_ptr<EquipmentEntry> GetPoseOfType(EntityPoseType poseType) const;

protected:
    void Equip(std::shared_ptr<EquipmentEntry> entry) override;
};

/// A fixed number of slots.
class EquipmentSlots : public EquipmentCollection {
public:
    EquipmentSlots() = default;
    explicit EquipmentSlots(int capacity) : _capacity(capacity) { _equipments.resize(capacity); }

    int capacity() const { return _capacity; }

    using EquipmentCollection::CanEquip;
    using EquipmentCollection::GetEquipment;

    /// Null for an empty slot, and for one that does not exist.
    std::shared_ptr<EquipmentEntry> GetEquipment(int slotIndex) const;
    virtual bool CanEquip(const EquipmentEntry& entry, int slotIndex) const;
    /// Replaces what the slot held.
    bool TryEquip(std::shared_ptr<EquipmentEntry> entry, int slotIndex);

protected:
    void RemoveAt(int index) override { _equipments[index] = nullptr; }

private:
    ENGINE_FRIEND(EquipmentSlots);
    void Repair();

    int _capacity = 0;
};

class EntityEquipmentSlots : public EquipmentSlots {
public:
    std::string entityId;

    EntityEquipmentSlots() = default;
    EntityEquipmentSlots(std::string entityId, int capacity)
        : EquipmentSlots(capacity), entityId(std::move(entityId)) {}

    using EquipmentSlots::CanEquip;
    bool CanEquip(const EquipmentEntry& entry, int slotIndex) const override;
};

class EntityGearSlots : public EntityEquipmentSlots {
public:
    std::vector<GearCategory> gearSlotCategories;  ///< A slot beyond these takes anything.

    EntityGearSlots() = default;
    EntityGearSlots(std::string entityId, int capacity, std::vector<GearCategory> gearSlotCategories)
        : EntityEquipmentSlots(std::move(entityId), capacity), gearSlotCategories(std::move(gearSlotCategories)) {}

    using EntityEquipmentSlots::CanEquip;
    bool CanEquip(const EquipmentEntry& entry, int slotIndex) const override;
};

}  // namespace kestrelfall
