/*
 * Fills the menu's equipment lists and slot rows from player entries. Each view asks its base for
 * a number of rows, casts each row to its own item type and hands it an entry; the item looks up
 * the info, shows the icon and updates its state. In a plain list a null entry is ignored, while
 * in a slot it means that the slot is empty. Gear slots add a category, which must be set before
 * the content is loaded because the styling depends on it.
 */
#include "ui/menus/equipment_list_views.h"

#include <algorithm>

#include "content/playerdata/equipment_collection.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/resources/display_info.h"
#include "content/resources/inventory_resources.h"
#include "engine/scene/node.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "framework/services/prefab_spawner.h"
#include "ui/menus/kit/gear_ui_elements_style_sheet.h"
#include "ui/menus/kit/item_icons.h"

namespace kestrelfall {

ENGINE_TYPE(EquipmentListItem, UIListItem) {
    ENGINE_FIELDS(icon, equipStateIndicator);
    type.Method("Reload", &EquipmentListItem::Reload);
}
ENGINE_TYPE(EquipmentListView, UIListView) { type.Method("ReloadItems", &EquipmentListView::ReloadItems); }
ENGINE_TYPE(EquipmentSlotListItem, UIListItem) {
    ENGINE_FIELDS(unequipActionTriggeredEvent, slotFilledEvent, slotEmptyEvent, icon, buttonUnequip);
    type.Method("TriggerUnequip", &EquipmentSlotListItem::TriggerUnequip);
}
ENGINE_TYPE(EquipmentSlotListView, UIListView) {}
ENGINE_TYPE(GearSlotListItem, EquipmentSlotListItem) {
    ENGINE_FIELDS(uiStyleSheet, imageFrame, imageSelector, imageHighlight, equippedEffectSpawner);
}
ENGINE_TYPE(GearSlotListView, UIListView) {}

namespace {
/// The icon of an item at a level; an item without info keeps the icon as it was.
const ItemInfo* ShowIcon(const engine::Ref<EquipmentIcon>& icon, const EquipmentEntry& entry) {
    // The caller must have checked the entry for null. The info is returned even when there is no
    // icon widget, and is null when the id has none.
    const ItemInfo* info = InventoryResources::LoadItemInfo(entry.id);
    if (icon && info) icon->Initialize(entry.level, *info);
    return info;
}

bool IsSame(const EquipmentPointer& listed, const EquipmentPointer& wanted) {
    // An empty slot matches nothing. `wanted` is dereferenced without a test, so callers rule out
    // null first. The key comparison also finds an entry that is another object than the listed
    // one.
    return listed && (listed == wanted || listed->HasSameKey(*wanted));
}
}  // namespace

void EquipmentListItem::LoadContent(std::string_view characterId, EquipmentPointer entry) {
    // A null entry leaves the row showing what it had.
    if (!entry) return;
    _characterId = characterId;
    _equipmentEntry = std::move(entry);
    _equipmentInfo = ShowIcon(icon, *_equipmentEntry);
    // Uses the members, as `entry` has been moved from by this point.
    ToggleEquipStateIndicator(GameDataExtensions::IsEquip(*_equipmentEntry, _characterId));
}

void EquipmentListItem::ToggleEquipStateIndicator(bool isEquipped) {
    if (equipStateIndicator) equipStateIndicator->SetActive(isEquipped);
}

void EquipmentListView::Initialize(std::string_view characterId, const std::vector<EquipmentPointer>& entries) {
    // Sorts a copy, so the caller's order is untouched and a row's index need not be the entry's
    // index in `entries`. Use Select with the entry to find its row.
    std::vector<EquipmentPointer> sorted = entries;
    Sort(sorted);
    PopulateListItems(static_cast<int>(sorted.size()), true);
    for (int index = 0; index < itemCount(); ++index) {
        if (auto* item = dynamic_cast<EquipmentListItem*>(GetItemAt(index)))
            item->LoadContent(characterId, sorted[index]);
    }
}

void EquipmentListView::Sort(std::vector<EquipmentPointer>& entries) {
    // Orders by id, then level, then instance id, so copies of one item stand together with the
    // lowest level first: level 2 comes before level 10. Full ties keep their given order. The
    // comparison dereferences both entries, so none may be null.
    std::ranges::stable_sort(entries, [](const EquipmentPointer& a, const EquipmentPointer& b) {
        if (a->id != b->id) return a->id < b->id;
        if (a->level != b->level) return a->level < b->level;
        return a->inventoryInstanceId < b->inventoryInstanceId;
    });
}

// Refreshes the rows in place, without sorting or populating again, so the order stays that of the
// last Initialize.
void EquipmentListView::ReloadItems() {
    for (const auto& item : listItems()) {
        if (auto* equipment = dynamic_cast<EquipmentListItem*>(item.get())) equipment->Reload();
    }
}

// Selects the first row that matches; a null or unlisted entry leaves the selection alone.
void EquipmentListView::Select(const EquipmentPointer& entry) {
    if (!entry) return;
    for (int index = 0; index < itemCount(); ++index) {
        const auto* item = dynamic_cast<const EquipmentListItem*>(GetItemAt(index));
        if (item && IsSame(item->equipmentEntry(), entry)) return UIListView::Select(index);
    }
}

void EquipmentSlotListItem::OnCreate() {
    if (!buttonUnequip) return;
    // Both the bound calls and the listeners go before the one handler is added. TriggerUnequip
    // can also be bound by name, and a click would then run it twice.
    buttonUnequip->onClick.bound.calls.clear();
    buttonUnequip->onClick.Clear();
    buttonUnequip->onClick.Add(this, &EquipmentSlotListItem::TriggerUnequip);
}

void EquipmentSlotListItem::LoadContent(EquipmentPointer entry) {
    _equipmentEntry = std::move(entry);
    // Set before OnSlotEmpty or OnSlotFilled is called, so whatever they reach already sees the
    // new state. An empty slot does not touch the icon.
    _isEmpty = !_equipmentEntry;
    if (_isEmpty) {
        _equipmentInfo = nullptr;
        return OnSlotEmpty();
    }
    _equipmentInfo = ShowIcon(icon, *_equipmentEntry);
    OnSlotFilled();
}

void EquipmentSlotListView::Initialize(const std::vector<EquipmentPointer>& entries) {
    PopulateListItems(static_cast<int>(entries.size()), true);
    InitializeItems(entries);
}

void EquipmentSlotListView::InitializeItems(const std::vector<EquipmentPointer>& entries) {
    // Bounded by both counts: with four rows and two entries, the last two rows keep their
    // content. To empty a slot, pass a null entry in its place.
    for (int index = 0; index < itemCount() && index < std::ssize(entries); ++index) {
        if (auto* item = dynamic_cast<EquipmentSlotListItem*>(GetItemAt(index))) item->LoadContent(entries[index]);
    }
}

void EquipmentSlotListView::Select(const EquipmentPointer& entry) {
    if (!entry) return;
    for (int index = 0; index < itemCount(); ++index) {
        const auto* item = dynamic_cast<const EquipmentSlotListItem*>(GetItemAt(index));
        if (item && IsSame(item->equipmentEntry(), entry)) return UIListView::Select(index);
    }
}

void GearSlotListItem::LoadContent(EquipmentPointer entry) {
    // The base call comes first, so the slot's filled or empty handling runs before the style is
    // applied.
    EquipmentSlotListItem::LoadContent(std::move(entry));
    ApplyStyle();
}

// Takes the frame, selector and highlight from the slot's style and the effect from the icon's
// style, both looked up by gearCategory. Whatever has no style keeps its present look.
void GearSlotListItem::ApplyStyle() {
    if (!uiStyleSheet) return;
    if (const GearSlotCategoryStyle* slot = uiStyleSheet->GetSlotCategoryStyle(gearCategory)) {
        if (imageFrame) imageFrame->sprite = slot->frameSprite;
        if (imageSelector) imageSelector->sprite = slot->selectorSprite;
        if (imageHighlight) imageHighlight->sprite = slot->highlightSprite;
    }
    const GearIconCategoryStyle* icon = uiStyleSheet->GetIconCategoryStyle(gearCategory);
    if (icon && equippedEffectSpawner) equippedEffectSpawner->prefab = icon->equippedEffectPrefab;
}

// Spawns the prefab that ApplyStyle last gave the spawner, so the content has to be loaded before
// the effect fits the category.
void GearSlotListItem::OnEquipmentEquipped() {
    if (equippedEffectSpawner) equippedEffectSpawner->Spawn();
}

void GearSlotListView::Initialize(const EntityGearSlots* gearSlots) {
    if (!gearSlots) return;
    // One row for each slot of the capacity and not for each equipped item, so empty slots are
    // listed too. Null gear slots return earlier and leave the rows as they were.
    PopulateListItems(gearSlots->capacity(), true);
    InitializeItems(*gearSlots);
}

void GearSlotListView::InitializeItems(const EntityGearSlots& gearSlots) {
    for (int index = 0; index < itemCount(); ++index) {
        auto* item = dynamic_cast<GearSlotListItem*>(GetItemAt(index));
        if (!item) continue;
        // Has to precede LoadContent, which styles the row by this category. Rows beyond the
        // category list keep the one they have: with six rows and four categories, the last two
        // are unchanged.
        if (index < std::ssize(gearSlots.gearSlotCategories)) item->gearCategory = gearSlots.gearSlotCategories[index];
        item->LoadContent(gearSlots.GetEquipment(index));
    }
}

GearCategory GearSlotListView::GetSelectedGearSlotCategory() const {
    const auto* item = dynamic_cast<const GearSlotListItem*>(GetSelectedItem());
    // Square is also the answer when nothing is selected, so the result alone does not tell that a
    // slot is selected.
    return item ? item->gearCategory : GearCategory::Square;
}

}  // namespace kestrelfall
