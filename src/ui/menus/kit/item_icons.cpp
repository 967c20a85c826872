/*
 * Fills item icons, gear icons and the panels that put a name and quantity beside them. Item ids
 * are resolved through InventoryResources, sprites through GameUIResources, and widgets that are
 * not set are skipped. A gear icon first does the plain equipment set-up and then layers the style
 * sheet's frame and tints on top. The requirement panel hands its widgets to a free function,
 * which also decides whether the player holds enough.
 */
#include "ui/menus/kit/item_icons.h"

#include "content/playerdata/game_data_manager.h"
#include "content/resources/display_info.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/game_ui_resources.h"
#include "content/resources/inventory_resources.h"
#include "engine/core/registry.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/node.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "framework/helpers/ui_text.h"
#include "framework/views/state_machine_component.h"
#include "ui/menus/kit/gear_ui_elements_style_sheet.h"

namespace kestrelfall {
namespace {

void Tint(const std::vector<engine::Ref<engine::HsvModifier>>& modifiers, const GearIconLevelStyle* style) {
    // No style leaves the modifiers as they are, so an icon that is used again keeps its earlier
    // tint.
    if (!style) return;
    for (const auto& modifier : modifiers) {
        if (!modifier) continue;
        modifier->hue = style->hue;
        modifier->saturation = style->saturation;
        modifier->value = style->lightness;
    }
}

void Show(const engine::Ref<engine::Image>& image, engine::Sprite* sprite) {
    // A null sprite is assigned too, so the image drops its former picture and does not go on
    // showing another item's.
    if (image) image->sprite = sprite;
}

}  // namespace

ENGINE_TYPE(ItemIcon, engine::Component) { ENGINE_FIELDS(imageIcon); }
ENGINE_TYPE(EquipmentIcon, engine::Component) { ENGINE_FIELDS(textLevel, imageIcon); }

ENGINE_TYPE(GearIcon, EquipmentIcon) {
    ENGINE_FIELDS(uiStyleSheet, imageFrame, imageSelector, imageSelectionHighlightMask, levelPanel, selectionIndicator,
                  frameLevelStyleHSVModifiers, iconLevelStyleHSVModifiers, levelPanelStyleHSVModifiers);
    type.Method("ToggleSelection", &GearIcon::ToggleSelection);
    type.Method("ToggleLevelDisplay", &GearIcon::ToggleLevelDisplay);
}

ENGINE_TYPE(ItemInfoField, engine::Component) { ENGINE_FIELDS(itemIcon, textItemName, textQuantity); }

ENGINE_TYPE(ItemRequirementPanelController, engine::Component) {
    ENGINE_FIELDS(itemIcon, textItemName, textQuantityInfo, stateController);
}

void ItemIcon::Initialize(const ItemInfo& info) { Show(imageIcon, GameUIResources::LoadItemIcon(info.GetIconPath(0))); }

const ItemInfo* EquipmentIcon::equipmentInfo() const {
    // The icon keeps the id and not a pointer, and looks the info up on each call.
    return _itemId.empty() ? nullptr : InventoryResources::LoadItemInfo(_itemId);
}

void EquipmentIcon::Initialize(bool hasLevel, int level, const ItemInfo& equipmentInfo) {
    _level = level;
    _itemId = equipmentInfo.id;
    if (textLevel) {
        textLevel->node().SetActive(hasLevel);
        if (hasLevel) textLevel->setText(level);
    }
    // The level picks the icon path even when hasLevel is false; that flag governs the level text
    // alone.
    Show(imageIcon, GameUIResources::LoadItemIcon(equipmentInfo.GetIconPath(level)));
}

void EquipmentIcon::Reload() {
    // Initialize is virtual, so reloading a GearIcon applies its style again as well. Before the
    // first Initialize the id is empty and nothing happens.
    if (const ItemInfo* info = equipmentInfo()) Initialize(true, _level, *info);
}

void GearIcon::Initialize(bool hasLevel, int level, const ItemInfo& equipmentInfo) {
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this override without end.
    EquipmentIcon::Initialize(hasLevel, level, equipmentInfo);
    ApplyStyle(level, equipmentInfo);
}

void GearIcon::ApplyStyle(int level, const ItemInfo& equipmentInfo) {
    if (!uiStyleSheet) return;
    const auto* gear = InventoryResources::LoadItemDefinition<GearDefinition>(equipmentInfo.id);
    // An item with no gear definition keeps the plain icon, with frame, offset and tints
    // untouched.
    if (!gear) return;
    // A category without a style skips the sprites and the offset only. The tints below depend on
    // the level alone and still apply.
    if (const GearIconCategoryStyle* style = uiStyleSheet->GetIconCategoryStyle(gear->gearCategory)) {
        Show(imageFrame, style->GetFrameSprite(level));
        Show(imageSelector, style->selectorSprite.get());
        Show(imageSelectionHighlightMask, style->selectionHighlightMask.get());
        if (imageIcon) imageIcon->widget().setOffset(style->iconPositionOffset);
    }
    Tint(frameLevelStyleHSVModifiers, uiStyleSheet->GetFrameLevelStyle(level));
    Tint(iconLevelStyleHSVModifiers, uiStyleSheet->GetIconLevelStyle(level));
    Tint(levelPanelStyleHSVModifiers, uiStyleSheet->GetLevelPanelStyle(level));
}

void GearIcon::ToggleSelection(bool isSelected) {
    if (selectionIndicator) selectionIndicator->SetActive(isSelected);
}

void GearIcon::ToggleLevelDisplay(bool isShown) {
    if (levelPanel) levelPanel->SetActive(isShown);
}

void ItemInfoField::Initialize(std::string_view itemId, int quantity) {
    if (itemId.empty()) return;
    const ItemInfo* info = InventoryResources::LoadItemInfo(itemId);
    // An unknown id, like an empty one, leaves the whole field unchanged, quantity included, so
    // name and number cannot come from different items.
    if (!info) return;
    if (itemIcon) itemIcon->Initialize(*info);
    if (textItemName) textItemName->setText(info->GetName(0));
    if (textQuantity) textQuantity->setText(quantity);
}

void ItemRequirementPanelController::LoadContent(const ItemRequirementEntry& requirementEntry) {
    // Kept so that Reload can repeat the call after the inventory has changed. Reload passes this
    // very member, which makes the line a self-assignment then.
    _requirementEntry = requirementEntry;
    _state = ShowItemRequirement(requirementEntry, itemIcon.get(), textItemName.get(), textQuantityInfo.get(),
                                 stateController.get());
}

// Takes bare widgets so that it can serve without an ItemRequirementPanelController. Any of them
// may be null, and the returned state does not depend on which are set.
ItemRequirementPanelController::State ShowItemRequirement(const ItemRequirementEntry& requirementEntry,
                                                          ItemIcon* itemIcon, engine::Text* textItemName,
                                                          UIFormattedText* textQuantityInfo,
                                                          StateMachineComponent* stateController) {
    // An unknown item leaves icon and name as they were, while the quantities and the state below
    // are still worked out.
    if (const ItemInfo* info = InventoryResources::LoadItemInfo(requirementEntry.itemId)) {
        if (itemIcon) itemIcon->Initialize(*info);
        if (textItemName) textItemName->setText(info->GetName(0));
    }
    GameData* data = GameDataManager::gameData();
    // The ItemEntry is a temporary that serves as the search key. No data or no such item in the
    // inventory both end as zero owned.
    const auto held = data ? data->playerResources().inventory().GetItem(ItemEntry(requirementEntry.itemId)) : nullptr;
    const int owned = held ? held->quantity() : 0;
    if (textQuantityInfo) textQuantityInfo->Format(requirementEntry.quantity, owned);
    using State = ItemRequirementPanelController::State;
    // If 3 are needed, owning 2 gives InsufficientQuantity and owning 3 gives Default. A need of 0
    // is met even with nothing owned.
    const State state = owned < requirementEntry.quantity ? State::InsufficientQuantity : State::Default;
    if (stateController) {
        stateController->Close();
        stateController->ChangeState(state);
    }
    return state;
}

}  // namespace kestrelfall
