#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/playerdata/item_entry.h"
#include "engine/core/enum.h"
#include "engine/scene/component.h"

namespace engine {
class HsvModifier;
class Image;
class Text;
}  // namespace engine

namespace kestrelfall {

class GearUIElementsStyleSheet;
class StateMachineComponent;
class UIFormattedText;
struct ItemInfo;

/// An item's icon.
class ItemIcon : public engine::Component {
public:
    engine::Ref<engine::Image> imageIcon;

    void Initialize(const ItemInfo& info);
};

/// An equipment's icon, and its level where it has one.
class EquipmentIcon : public engine::Component {
public:
    engine::Ref<UIFormattedText> textLevel;
    engine::Ref<engine::Image> imageIcon;

    int level() const { return _level; }
    /// Null before it is initialised, or when the item has no info.
    const ItemInfo* equipmentInfo() const;

    void Initialize(int level, const ItemInfo& equipmentInfo) { Initialize(true, level, equipmentInfo); }
    virtual void Initialize(bool hasLevel, int level, const ItemInfo& equipmentInfo);
    void Reload();

private:
    int _level = 0;
    std::string _itemId;
};

/// A gear's icon, framed and tinted by its category and level.
class GearIcon : public EquipmentIcon {
public:
    engine::Ref<GearUIElementsStyleSheet> uiStyleSheet;
    engine::Ref<engine::Image> imageFrame;
    engine::Ref<engine::Image> imageSelector;
    engine::Ref<engine::Image> imageSelectionHighlightMask;
    engine::Ref<engine::Node> levelPanel;
    engine::Ref<engine::Node> selectionIndicator;
    std::vector<engine::Ref<engine::HsvModifier>> frameLevelStyleHSVModifiers;
    std::vector<engine::Ref<engine::HsvModifier>> iconLevelStyleHSVModifiers;
    std::vector<engine::Ref<engine::HsvModifier>> levelPanelStyleHSVModifiers;

    using EquipmentIcon::Initialize;
    void Initialize(bool hasLevel, int level, const ItemInfo& equipmentInfo) override;
    void ToggleSelection(bool isSelected);
    void ToggleLevelDisplay(bool isShown);

private:
    void ApplyStyle(int level, const ItemInfo& equipmentInfo);
};

/// An item's icon, name and a quantity.
class ItemInfoField : public engine::Component {
public:
    engine::Ref<ItemIcon> itemIcon;
    engine::Ref<engine::Text> textItemName;
    engine::Ref<UIFormattedText> textQuantity;

    /// Leaves the field as it is for an empty id.
    void Initialize(std::string_view itemId, int quantity);
};

/// An item that something needs, how many of it, and how many the player has.
class ItemRequirementPanelController : public engine::Component {
public:
    enum class State { Default, InsufficientQuantity };
    ENGINE_NESTED_ENUM(State, Default, InsufficientQuantity)

    engine::Ref<ItemIcon> itemIcon;
    engine::Ref<engine::Text> textItemName;
    engine::Ref<UIFormattedText> textQuantityInfo;  ///< With the quantity needed as {0} and the quantity held as {1}.
    engine::Ref<StateMachineComponent> stateController;

    const ItemRequirementEntry& requirementEntry() const { return _requirementEntry; }
    State state() const { return _state; }

    void LoadContent(const ItemRequirementEntry& requirementEntry);
    void Reload() { LoadContent(_requirementEntry); }

private:
    ItemRequirementEntry _requirementEntry;
    State _state = State::Default;
};

/// Fills the parts that are set with the item, the quantities needed and held, and the look that they call for.
ItemRequirementPanelController::State ShowItemRequirement(const ItemRequirementEntry& requirementEntry,
                                                          ItemIcon* itemIcon, engine::Text* textItemName,
                                                          UIFormattedText* textQuantityInfo,
                                                          StateMachineComponent* stateController);

}  // namespace kestrelfall
