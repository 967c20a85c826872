#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/bound_event.h"
#include "engine/core/enum.h"
#include "framework/views/ui_view_controller.h"
#include "ui/menus/equipment_list_views.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace kestrelfall {

class EntityGearSlots;
class EquipmentDefinition;
class StateMachineComponent;
class Transaction;
class UIFormattedText;

/// The highlighted equipment, with the button that puts it on or takes it off.
class EquipmentDetailsPanelController : public UIViewController {
public:
    enum class State { Empty, Equippable, NonEquippable };
    ENGINE_NESTED_ENUM(State, Empty, Equippable, NonEquippable)

    engine::BoundEvent<> contentUpdatedEvent;
    engine::BoundEvent<> equipActionTriggeredEvent;
    engine::BoundEvent<> unequipActionTriggeredEvent;
    engine::Ref<EquipmentIcon> icon;
    engine::Ref<UIFormattedText> textLevel;
    engine::Ref<engine::Text> textName;
    engine::Ref<engine::Text> textDescription;
    engine::Ref<engine::Button> buttonEquip;
    engine::Ref<engine::Button> buttonUnequip;
    engine::Ref<StateMachineComponent> stateController;

    const std::string& selectedCharacterId() const { return _selectedCharacterId; }
    const EquipmentPointer& selectedEquipmentEntry() const { return _selectedEquipmentEntry; }
    const EquipmentDefinition* equipmentDefinition() const { return _equipmentDefinition; }
    const ItemInfo* equipmentInfo() const { return _equipmentInfo; }
    State state() const { return _state; }

    void LoadContent(std::string_view characterId, EquipmentPointer entry);
    void Reload() { LoadContent(_selectedCharacterId, _selectedEquipmentEntry); }
    void ChangeState(std::string_view stateName);
    void OnContentUpdated() { contentUpdatedEvent.Raise(); }
    void TriggerEquip() { equipActionTriggeredEvent.Raise(); }
    void TriggerUnequip() { unequipActionTriggeredEvent.Raise(); }

    void OnCreate() override;

protected:
    void DeactivateView() override;

private:
    std::string _selectedCharacterId;
    EquipmentPointer _selectedEquipmentEntry;
    const EquipmentDefinition* _equipmentDefinition = nullptr;
    const ItemInfo* _equipmentInfo = nullptr;
    State _state = State::Empty;
};

/// A character's gear slots, which follow every change of them while the panel is enabled.
class GearSummaryPanelController : public UIViewController {
public:
    engine::Ref<GearSlotListView> gearSlotListView;

    const std::string& selectedCharacterId() const { return _selectedCharacterId; }
    EntityGearSlots* characterGearSlots() const { return _characterGearSlots; }

    void LoadContent(std::string_view characterId);
    void Reload();

    /// Back on screen, it listens again and shows the slots as they are now.
    void OnEnable() override;
    void OnDisable() override { StopListening(); }

private:
    void Listen();
    void StopListening();

    std::string _selectedCharacterId;
    EntityGearSlots* _characterGearSlots = nullptr;
};

/// The owned gear of one category.
class GearInventoryPanelController : public UIViewController {
public:
    engine::Ref<EquipmentListView> equipmentListView;

    void LoadContent(std::string_view characterId, GearCategory gearCategory);
    void Reload() { LoadContent(_characterId, _gearCategory); }

private:
    std::string _characterId;
    GearCategory _gearCategory = GearCategory::Square;
};

/// A character's gear screen: the slots, the owned gear of the selected slot's category, and the highlighted one.
class GearCustomizationViewController : public UIViewController {
public:
    enum class State { Processing, Successful, Failed };
    ENGINE_NESTED_ENUM(State, Processing, Successful, Failed)

    engine::Ref<EquipmentDetailsPanelController> gearDetailsPanelController;
    engine::Ref<GearSummaryPanelController> gearSummaryPanelController;
    engine::Ref<GearInventoryPanelController> gearInventoryPanelController;
    engine::Ref<StateMachineComponent> stateController;

    const std::string& selectedCharacterId() const { return _selectedCharacterId; }
    const EquipmentPointer& selectedEquipmentEntry() const { return _selectedEquipmentEntry; }
    int selectedSlotIndex() const { return _selectedSlotIndex; }
    const std::shared_ptr<Transaction>& transaction_EquipGear() const { return _transaction_EquipGear; }
    const std::shared_ptr<Transaction>& transaction_UnequipGear() const { return _transaction_UnequipGear; }

    /// Loads the screen for the character; the screen that opens this one calls it once it shows.
    void Initalize(std::string_view characterId);
    /// Both do nothing without a highlighted gear, and while either change is on its way.
    void ProcessEquip();
    void ProcessUnequip();
    void Reload();

    void OnCreate() override;

protected:
    void ActivateView() override;

private:
    /// Null where the data leaves them out.
    GearSlotListView* slotList() const;
    EquipmentListView* ownedList() const;
    bool IsProcessing() const;
    void OnSlotSelectionChanged(int index);
    void OnInventorySelectionChanged(int index);
    void Run(std::shared_ptr<Transaction> transaction, bool playsEquippedEffect);

    std::string _selectedCharacterId;
    EquipmentPointer _selectedEquipmentEntry;
    int _selectedSlotIndex = 0;
    std::shared_ptr<Transaction> _transaction_EquipGear;
    std::shared_ptr<Transaction> _transaction_UnequipGear;
};

}  // namespace kestrelfall
