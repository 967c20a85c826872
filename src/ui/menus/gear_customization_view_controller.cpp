/*
 * Runs the screen on which a character's gear is put on and taken off. Choosing a slot fills the
 * owned list with gear of that slot's category and selects what the slot holds, or else the first
 * piece; that selection sets the entry the details panel shows. The details panel's equip and
 * unequip events start a server or local transaction for this entry, one at a time. The slots
 * follow the character's data through its update event, while the screen reloads the details and
 * the owned list itself after a success. Initalize must give the screen a character before the
 * slots mean anything.
 */
#include "ui/menus/gear_customization_view_controller.h"

#include "backend/lobby/game_client_api_controller.h"
#include "backend/transactions/gear_transactions.h"
#include "content/playerdata/equipment_collection.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/display_info.h"
#include "content/resources/inventory_resources.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "framework/helpers/ui_text.h"
#include "framework/views/state_machine_component.h"
#include "ui/menus/kit/item_icons.h"

namespace kestrelfall {

ENGINE_TYPE(EquipmentDetailsPanelController, UIViewController) {
    ENGINE_FIELDS(contentUpdatedEvent, equipActionTriggeredEvent, unequipActionTriggeredEvent, icon, textLevel,
                  textName, textDescription, buttonEquip, buttonUnequip, stateController);
    type.Method("TriggerEquip", &EquipmentDetailsPanelController::TriggerEquip);
    type.Method("TriggerUnequip", &EquipmentDetailsPanelController::TriggerUnequip);
    type.Method("Reload", &EquipmentDetailsPanelController::Reload);
}
ENGINE_TYPE(GearSummaryPanelController, UIViewController) {
    ENGINE_FIELDS(gearSlotListView);
    type.Method("Reload", &GearSummaryPanelController::Reload);
}
ENGINE_TYPE(GearInventoryPanelController, UIViewController) {
    ENGINE_FIELDS(equipmentListView);
    type.Method("Reload", &GearInventoryPanelController::Reload);
}
ENGINE_TYPE(GearCustomizationViewController, UIViewController) {
    ENGINE_FIELDS(gearDetailsPanelController, gearSummaryPanelController, gearInventoryPanelController,
                  stateController);
    type.Method("ProcessEquip", &GearCustomizationViewController::ProcessEquip);
    type.Method("ProcessUnequip", &GearCustomizationViewController::ProcessUnequip);
    type.Method("Reload", &GearCustomizationViewController::Reload);
}

namespace {
/// Drops what the data bound to the button and leaves it to `trigger` alone.
template <class Panel>
void Rebind(const engine::Ref<engine::Button>& button, Panel* panel, void (Panel::*trigger)()) {
    // A panel may lack the button, in which case there is nothing to bind.
    if (!button) return;
    button->onClick.bound.calls.clear();
    button->onClick.Clear();
    button->onClick.Add(panel, trigger);
}
}  // namespace

// The details panel.

void EquipmentDetailsPanelController::OnCreate() {
    UIViewController::OnCreate();
    Rebind(buttonEquip, this, &EquipmentDetailsPanelController::TriggerEquip);
    Rebind(buttonUnequip, this, &EquipmentDetailsPanelController::TriggerUnequip);
}

void EquipmentDetailsPanelController::DeactivateView() {
    UIViewController::DeactivateView();
    // Closed with the view, so the state of the last entry is not left standing when the panel is
    // shown again.
    if (stateController) stateController->Close();
}

void EquipmentDetailsPanelController::LoadContent(std::string_view characterId, EquipmentPointer entry) {
    _selectedCharacterId = characterId;
    _selectedEquipmentEntry = std::move(entry);
    // Everything derived from the old entry is reset first, so a null entry, or one without
    // definition or info, cannot leave pointers to the item shown before.
    _equipmentDefinition = nullptr;
    _equipmentInfo = nullptr;
    _state = State::Empty;
    if (_selectedEquipmentEntry) {
        const EquipmentEntry& shown = *_selectedEquipmentEntry;
        _equipmentDefinition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(shown.id);
        _equipmentInfo = InventoryResources::LoadItemInfo(shown.id);
        // NonEquippable is the state of an entry for which IsEquip already holds with this
        // character. The state does not depend on the definition or the info, so it is right even
        // when the texts cannot be filled.
        _state = GameDataExtensions::IsEquip(shown, _selectedCharacterId) ? State::NonEquippable : State::Equippable;
        if (_equipmentDefinition) {
            // The level needs only the definition; the name, description and icon need the info as
            // well. Whatever is missing keeps its former content.
            if (textLevel) textLevel->setText(shown.level);
            if (_equipmentInfo) {
                // Levels count from 1 and the info's texts from 0, so level 1 reads index 0 and
                // level 3 reads index 2. The level text and the icon take the level itself.
                if (textName) textName->setText(_equipmentInfo->GetName(shown.level - 1));
                if (textDescription) textDescription->setText(_equipmentInfo->GetFormattedDescription(shown.level - 1));
                if (icon) icon->Initialize(shown.level, *_equipmentInfo);
            }
        }
    }
    // The state is entered by the enumerator's name, so the panel's state machine has to use the
    // same names.
    ChangeState(engine::EnumName(_state));
    // Comes last, when the entry, the texts and the state already belong together.
    OnContentUpdated();
}

void EquipmentDetailsPanelController::ChangeState(std::string_view stateName) {
    if (stateController) stateController->ChangeState(stateName);
}

// The slots.

void GearSummaryPanelController::LoadContent(std::string_view characterId) {
    _selectedCharacterId = characterId;
    // Cleared before the data is looked up, so the slots of the previous character do not remain
    // if there is no data for the new one.
    if (gearSlotListView) gearSlotListView->ClearAllListItems();
    // Must run while _characterGearSlots still points at the previous character's slots; Listen
    // overwrites the pointer, and the old binding could then no longer be removed.
    StopListening();
    Listen();
    if (gearSlotListView) gearSlotListView->Initialize(_characterGearSlots);
}

void GearSummaryPanelController::OnEnable() {
    UIViewController::OnEnable();
    // A set pointer means that the panel is already listening. It listens again only if a
    // character is known and the pointer is null, as after StopListening or when there was no data
    // earlier. The reload then catches up on changes missed in between.
    if (_selectedCharacterId.empty() || _characterGearSlots) return;
    Listen();
    Reload();
}

void GearSummaryPanelController::Listen() {
    GameData* data = GameDataManager::gameData();
    if (!data) return;
    // Points into the player's data, which owns the slots; StopListening is what lets go of it.
    _characterGearSlots = &data->playerResources().GetCharacterGears(_selectedCharacterId);
    _characterGearSlots->ContentUpdatedEvent.AddUnique(this, &GearSummaryPanelController::Reload);
}

void GearSummaryPanelController::Reload() {
    // Called by the slots' update event, so gear put on or taken off shows here without help from
    // the screen. It does nothing while the panel is not listening.
    if (gearSlotListView && _characterGearSlots) gearSlotListView->InitializeItems(*_characterGearSlots);
}

void GearSummaryPanelController::StopListening() {
    // The handler is removed first, as the pointer is needed to reach the event. A null pointer
    // makes the call harmless, so it can be repeated.
    if (_characterGearSlots) _characterGearSlots->ContentUpdatedEvent.Remove(this, &GearSummaryPanelController::Reload);
    _characterGearSlots = nullptr;
}

// The owned gear.

void GearInventoryPanelController::LoadContent(std::string_view characterId, GearCategory gearCategory) {
    _characterId = characterId;
    _gearCategory = gearCategory;
    GameData* data = GameDataManager::gameData();
    // The character and category are already stored at this point, but the list keeps its items
    // when there is no data to read.
    if (!data || !equipmentListView) return;
    equipmentListView->ClearAllListItems();
    std::vector<EquipmentPointer> gears;
    for (const auto& owned : data->playerResources().GetInventoryEquipments(EquipmentType::Gear)) {
        // Shares ownership with the inventory, so the list and the inventory refer to the same
        // entry. Anything that is not equipment is passed over.
        auto entry = std::dynamic_pointer_cast<EquipmentEntry>(owned->item);
        if (!entry) continue;
        const auto* gear = InventoryResources::LoadItemDefinition<GearDefinition>(entry->id);
        if (!gear) {
            // The category is part of the definition, so without one the gear cannot be assigned
            // to a list. The rest are still shown.
            engine::log::Warning("The gear \"{}\" has no definition, so it is left out of the list.", entry->id);
            continue;
        }
        if (gear->gearCategory == gearCategory) gears.push_back(std::move(entry));
    }
    // Called with an empty vector too, when the character has nothing of this category.
    equipmentListView->Initialize(characterId, gears);
}

// The screen.

void GearCustomizationViewController::OnCreate() {
    UIViewController::OnCreate();
    if (gearDetailsPanelController) {
        // The details panel only reports the presses; the transactions are started here, where the
        // slot and the entry are known.
        gearDetailsPanelController->equipActionTriggeredEvent.AddUnique(this,
                                                                        &GearCustomizationViewController::ProcessEquip);
        gearDetailsPanelController->unequipActionTriggeredEvent.AddUnique(
            this, &GearCustomizationViewController::ProcessUnequip);
    }
    // The lists are reached through their panels, so a screen without one of the panels goes
    // without that binding.
    if (EquipmentListView* owned = ownedList()) {
        owned->selectionChangedEvent.AddUnique(this, &GearCustomizationViewController::OnInventorySelectionChanged);
    }
    if (GearSlotListView* slots = slotList()) {
        slots->selectionChangedEvent.AddUnique(this, &GearCustomizationViewController::OnSlotSelectionChanged);
    }
}

void GearCustomizationViewController::ActivateView() {
    UIViewController::ActivateView();
    // Closes the result of the last transaction before the screen is shown again.
    if (stateController) stateController->Close();
    // Reached without a character, it shows the one that the player has chosen.
    if (_selectedCharacterId.empty()) {
        if (GameData* data = GameDataManager::gameData()) Initalize(data->charactersData().selectedCharacterId());
    }
}

void GearCustomizationViewController::Initalize(std::string_view characterId) {
    _selectedCharacterId = characterId;
    // Forgotten before the slots are loaded, so an entry of the previous character cannot be
    // equipped on the new one.
    _selectedEquipmentEntry = nullptr;
    GearSlotListView* slots = slotList();
    if (gearSummaryPanelController) gearSummaryPanelController->LoadContent(characterId);
    // The slots have to be loaded before one can be selected, and the selected slot gives the
    // category for the owned list below.
    if (slots) slots->Select(0);
    if (gearInventoryPanelController) {
        gearInventoryPanelController->LoadContent(characterId,
                                                  slots ? slots->GetSelectedGearSlotCategory() : GearCategory::Square);
    }
    // Starts out empty. If there are no slots, the call below returns early and this is what stays
    // on show.
    if (gearDetailsPanelController) gearDetailsPanelController->LoadContent(characterId, nullptr);
    // Called directly, so the owned list and the details are filled whether or not Select(0)
    // raised its event.
    OnSlotSelectionChanged(0);
}

void GearCustomizationViewController::OnSlotSelectionChanged(int index) {
    GearSlotListView* slots = slotList();
    // An index outside the list, such as -1, keeps the slot and entry chosen before.
    if (!slots || index < 0 || index >= slots->itemCount()) return;
    // Remembered for the transactions and for Reload, which selects the same slot again.
    _selectedSlotIndex = index;
    const auto* slot = dynamic_cast<const GearSlotListItem*>(slots->GetItemAt(index));
    if (!slot) return;
    EquipmentListView* owned = ownedList();
    // The owned list has to hold the slot's category before an entry can be selected in it.
    if (gearInventoryPanelController)
        gearInventoryPanelController->LoadContent(_selectedCharacterId, slot->gearCategory);
    if (owned) {
        // A filled slot selects its own entry in the owned list, and an empty one the first owned
        // piece, by index. In both cases _selectedEquipmentEntry is set by
        // OnInventorySelectionChanged and not here. Only when nothing is owned for the slot is it
        // set to null directly, since there is no item to select.
        if (slot->equipmentEntry()) {
            owned->Select(slot->equipmentEntry());
        } else if (owned->itemCount() == 0) {
            _selectedEquipmentEntry = nullptr;
        } else {
            owned->UIListView::Select(0);
        }
    }
    // Loads the details once more with the entry that now applies, which also empties them when
    // nothing is owned.
    if (gearDetailsPanelController)
        gearDetailsPanelController->LoadContent(_selectedCharacterId, _selectedEquipmentEntry);
}

void GearCustomizationViewController::OnInventorySelectionChanged(int index) {
    EquipmentListView* owned = ownedList();
    const auto* item = owned ? dynamic_cast<const EquipmentListItem*>(owned->GetItemAt(index)) : nullptr;
    // An index without an equipment item leaves the last entry selected.
    if (!item) return;
    _selectedEquipmentEntry = item->equipmentEntry();
    if (gearDetailsPanelController)
        gearDetailsPanelController->LoadContent(_selectedCharacterId, _selectedEquipmentEntry);
}

// Null when the panel or its list is missing, so callers test the result.
GearSlotListView* GearCustomizationViewController::slotList() const {
    return gearSummaryPanelController ? gearSummaryPanelController->gearSlotListView.get() : nullptr;
}

EquipmentListView* GearCustomizationViewController::ownedList() const {
    return gearInventoryPanelController ? gearInventoryPanelController->equipmentListView.get() : nullptr;
}

bool GearCustomizationViewController::IsProcessing() const {
    // Equipping and unequipping block each other, as both change the same slots.
    return Transaction::IsProcessing(_transaction_EquipGear) || Transaction::IsProcessing(_transaction_UnequipGear);
}

void GearCustomizationViewController::ProcessEquip() {
    // A press without an entry or during a running transaction is dropped, not queued.
    if (!_selectedEquipmentEntry || IsProcessing()) return;
    if (GameClientAPIController::isRemoteResourcesLinked()) {
        // The character, entry and slot are handed over now, so a later selection does not change
        // what this transaction equips.
        _transaction_EquipGear = std::make_shared<ServerTransaction_EquipGear>(
            _selectedCharacterId, _selectedEquipmentEntry, _selectedSlotIndex);
    } else {
        _transaction_EquipGear = std::make_shared<FakeTransaction_EquipGear>(
            _selectedCharacterId, _selectedEquipmentEntry, _selectedSlotIndex);
    }
    Run(_transaction_EquipGear, true);
}

void GearCustomizationViewController::ProcessUnequip() {
    // Same conditions as for equipping. No slot index is passed, as the entry itself tells what is
    // to be taken off.
    if (!_selectedEquipmentEntry || IsProcessing()) return;
    if (GameClientAPIController::isRemoteResourcesLinked()) {
        _transaction_UnequipGear =
            std::make_shared<ServerTransaction_UnequipGear>(_selectedCharacterId, _selectedEquipmentEntry);
    } else {
        _transaction_UnequipGear =
            std::make_shared<FakeTransaction_UnequipGear>(_selectedCharacterId, _selectedEquipmentEntry);
    }
    // Passes false because the equipped effect belongs to a slot that has just been filled.
    Run(_transaction_UnequipGear, false);
}

void GearCustomizationViewController::Run(std::shared_ptr<Transaction> transaction, bool playsEquippedEffect) {
    if (stateController) stateController->ChangeState(State::Processing);
    // Copied because the player may choose another slot before the transaction ends. Started on
    // slot 2 and finished with slot 0 selected, the effect still plays on slot 2.
    const int slotIndex = _selectedSlotIndex;
    Start(TransactionHelper::ProcessTransaction(
        std::move(transaction),
        [this, slotIndex, playsEquippedEffect] {
            if (stateController) stateController->ChangeState(State::Successful);
            GearSlotListView* slots = slotList();
            // Plays only after equipping, and only if a gear slot is still found at that index.
            if (playsEquippedEffect && slots) {
                if (auto* slot = dynamic_cast<GearSlotListItem*>(slots->GetItemAt(slotIndex)))
                    slot->OnEquipmentEquipped();
            }
            // Brings the details and the owned list in line with the changed gear. A failure skips
            // this, so the selection stays as it was for another try.
            Reload();
        },
        [this] {
            if (stateController) stateController->ChangeState(State::Failed);
        }));
}

void GearCustomizationViewController::Reload() {
    if (gearDetailsPanelController) gearDetailsPanelController->Reload();
    // Refreshes the existing items. The slots are not loaded here, because their panel does that
    // on the data's update event.
    if (EquipmentListView* owned = ownedList()) owned->ReloadItems();
    // Uses the slot selected now, which may differ from the one the transaction was started on.
    if (GearSlotListView* slots = slotList()) slots->Select(_selectedSlotIndex);
}

}  // namespace kestrelfall
