#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "content/playerdata/item_entry.h"
#include "content/resources/equipment_definition.h"
#include "engine/core/bound_event.h"
#include "ui/menus/kit/ui_list_view.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace kestrelfall {

class EntityGearSlots;
class EquipmentIcon;
class GearUIElementsStyleSheet;
class PrefabSpawner;
struct ItemInfo;

using EquipmentPointer = std::shared_ptr<EquipmentEntry>;

/// An owned equipment in a list, marked while the character wears it.
class EquipmentListItem : public UIListItem {
public:
    engine::Ref<EquipmentIcon> icon;
    engine::Ref<engine::Node> equipStateIndicator;

    const std::string& characterId() const { return _characterId; }
    const EquipmentPointer& equipmentEntry() const { return _equipmentEntry; }
    /// Null when the item has no info.
    const ItemInfo* equipmentInfo() const { return _equipmentInfo; }

    /// A missing entry changes nothing.
    void LoadContent(std::string_view characterId, EquipmentPointer entry);
    void Reload() { LoadContent(_characterId, _equipmentEntry); }
    void ToggleEquipStateIndicator(bool isEquipped);

private:
    std::string _characterId;
    EquipmentPointer _equipmentEntry;
    const ItemInfo* _equipmentInfo = nullptr;
};

/// Owned equipment, by id, then level, then copy.
class EquipmentListView : public UIListView {
public:
    void Initialize(std::string_view characterId, const std::vector<EquipmentPointer>& entries);
    static void Sort(std::vector<EquipmentPointer>& entries);
    void ReloadItems();
    /// The first entry that is the same object or has the same inventory key; nothing when none has.
    void Select(const EquipmentPointer& entry);
    using UIListView::Select;
};

/// One slot of a loadout: what it holds, or that it is empty.
class EquipmentSlotListItem : public UIListItem {
public:
    engine::BoundEvent<> unequipActionTriggeredEvent;
    engine::BoundEvent<> slotFilledEvent;
    engine::BoundEvent<> slotEmptyEvent;
    engine::Ref<EquipmentIcon> icon;
    engine::Ref<engine::Button> buttonUnequip;

    const EquipmentPointer& equipmentEntry() const { return _equipmentEntry; }
    const ItemInfo* equipmentInfo() const { return _equipmentInfo; }
    bool isEmpty() const { return _isEmpty; }

    virtual void LoadContent(EquipmentPointer entry);
    void Reload() { LoadContent(_equipmentEntry); }
    void TriggerUnequip() { unequipActionTriggeredEvent.Raise(); }
    void OnSlotEmpty() { slotEmptyEvent.Raise(); }
    void OnSlotFilled() { slotFilledEvent.Raise(); }

    void OnCreate() override;

private:
    EquipmentPointer _equipmentEntry;
    const ItemInfo* _equipmentInfo = nullptr;
    bool _isEmpty = true;
};

/// A loadout's slots.
class EquipmentSlotListView : public UIListView {
public:
    void Initialize(const std::vector<EquipmentPointer>& entries);
    void InitializeItems(const std::vector<EquipmentPointer>& entries);
    void Select(const EquipmentPointer& entry);
    using UIListView::Select;
};

/// A gear slot, dressed for its category, that flares when something is put into it.
class GearSlotListItem : public EquipmentSlotListItem {
public:
    engine::Ref<GearUIElementsStyleSheet> uiStyleSheet;
    engine::Ref<engine::Image> imageFrame;
    engine::Ref<engine::Image> imageSelector;
    engine::Ref<engine::Image> imageHighlight;
    engine::Ref<PrefabSpawner> equippedEffectSpawner;
    GearCategory gearCategory = GearCategory::Square;

    void LoadContent(EquipmentPointer entry) override;
    void ApplyStyle();
    void OnEquipmentEquipped();
};

/// A character's four gear slots.
class GearSlotListView : public UIListView {
public:
    /// Nothing for none.
    void Initialize(const EntityGearSlots* gearSlots);
    void InitializeItems(const EntityGearSlots& gearSlots);
    /// `Square` when nothing is selected.
    GearCategory GetSelectedGearSlotCategory() const;
};

}  // namespace kestrelfall
