/*
 * Runs the character screen: one main panel holds the selected character's id and hands it to the
 * preview, name, stats, gear, skill and equipment summary panels when its view starts to show.
 * Editing a skin or victory pose closes the sub-panels and opens a selection view, which must
 * receive the character's id before it shows, because showing fills its list and selects the
 * equipped item. A selection is previewed on the character at once but equipped only through a
 * transaction, whose success refreshes the list and raises the event that reloads the matching
 * summary. Stepping back closes an open selection view first and only then the screen.
 */
#include "ui/menus/character_overview_panels.h"

#include <algorithm>

#include "backend/lobby/game_client_api_controller.h"
#include "backend/transactions/equip_transactions.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/playerdata/item_entry.h"
#include "content/resources/display_info.h"
#include "content/resources/entity_definition.h"
#include "content/resources/game_entity_resources.h"
#include "content/resources/game_ui_resources.h"
#include "content/resources/inventory_resources.h"
#include "content/stats/ability_definition.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "entities/presentation/entity_model.h"
#include "framework/services/asset_tables.h"
#include "framework/views/state_machine_component.h"
#include "framework/views/view_navigation.h"
#include "ui/menus/entity_preview_panel_controller.h"
#include "ui/menus/equipment_list_views.h"
#include "ui/menus/gear_customization_view_controller.h"

namespace kestrelfall {

ENGINE_TYPE(CharacterEquipmentSelectionBanner, engine::Component) { ENGINE_FIELDS(imageBanner, textName); }

ENGINE_TYPE(CharacterEquipmentSelectionListItem, UIListItem) {
    ENGINE_FIELDS(banner, equipStateController, lockStateController);
}

ENGINE_TYPE(CharacterEquipmentSelectionListView, UIListView) {
    type.Method("ReloadItems", &CharacterEquipmentSelectionListView::ReloadItems);
}

ENGINE_TYPE(CharacterEquipmentSelectionViewController, engine::Component) {
    ENGINE_FIELDS(SelectedEquipmentUpdatedEvent, EquipmentChangedEvent, viewController, characterPreviewPanelController,
                  equipmentSelectionListView, labelSelectedEquipmentName, buttonEquip, equipableStateController,
                  transactionStateController);
    type.Method("ProcessEquip", &CharacterEquipmentSelectionViewController::ProcessEquip);
    type.Method("OnSelectedEquipmentUpdated", &CharacterEquipmentSelectionViewController::OnSelectedEquipmentUpdated);
}

// Registers no fields beyond those of its base; it differs in what it lists, equips and previews.
ENGINE_TYPE(CharacterEquipmentSelectionView_Skin, CharacterEquipmentSelectionViewController) {}

ENGINE_TYPE(CharacterEquipmentSelectionView_Pose, CharacterEquipmentSelectionViewController) {
    ENGINE_FIELDS(poseType, poseAnimationCrossFadeDuration, animatorDefaultStateName);
}

ENGINE_TYPE(CharacterEquipmentSummaryPanelController, engine::Component) {
    ENGINE_FIELDS(viewController, equipmentBanner);
    type.Method("Reload", &CharacterEquipmentSummaryPanelController::Reload);
}

ENGINE_TYPE(CharacterEquipmentSummaryPanel_Skin, CharacterEquipmentSummaryPanelController) {}

ENGINE_TYPE(CharacterEquipmentSummaryPanel_Pose, CharacterEquipmentSummaryPanelController) { ENGINE_FIELDS(poseType); }

ENGINE_TYPE(CharacterPreviewPanelPositionController, engine::Component) {
    ENGINE_FIELDS(panel, shiftOffsetWhenEdit, shiftDuration);
    type.Method("ShiftPanel", &CharacterPreviewPanelPositionController::ShiftPanel);
    type.Method("ResetPosition", &CharacterPreviewPanelPositionController::ResetPosition);
}

ENGINE_TYPE(CharacterInfoPanelController, UIViewController) { ENGINE_FIELDS(textCharacterName); }
ENGINE_TYPE(EntitySummaryStatsListItem, UIListItem) { ENGINE_FIELDS(textStatsName, valueSlider); }
ENGINE_TYPE(EntitySummaryStatsListView, UIListView) {}
ENGINE_TYPE(CharacterSummaryStatsPanelController, UIViewController) { ENGINE_FIELDS(summaryStatsListView); }
ENGINE_TYPE(SkillListItem, UIListItem) { ENGINE_FIELDS(skillFrameSprites, imageFrame, imageIcon); }
ENGINE_TYPE(SkillListView, UIListView) {}
ENGINE_TYPE(SkillInfoPanelController, UIViewController) { ENGINE_FIELDS(textName, textDescription, imagePreview); }
ENGINE_TYPE(SkillSummaryPanelController, UIViewController) { ENGINE_FIELDS(skillListView, skillInfoPanelController); }

ENGINE_TYPE(MainPanelController_CharacterOverview, engine::Component) {
    ENGINE_FIELDS(viewController, subPanels, characterPreviewPanelController, characterInfoPanelController,
                  summaryStatsPanelController, gearSummaryPanelController, skillSummaryPanelController,
                  skinSummaryPanelController, victoryPoseSummaryPanelController, gearCustomizationViewController,
                  gearCustomizationViewName, characterPreviewPanelPositionController, skinSelectionViewController,
                  victoryPoseSelectionViewController, buttonEditSkin, buttonEditVictoryPose);
    type.Method("ShowGearCustomizationView", &MainPanelController_CharacterOverview::ShowGearCustomizationView);
    type.Method("ShowSkinSelectionView", &MainPanelController_CharacterOverview::ShowSkinSelectionView);
    type.Method("ShowVictoryPoseSelectionView", &MainPanelController_CharacterOverview::ShowVictoryPoseSelectionView);
}

namespace {

// Null both for an item of another type and for a null item, so callers need to check only the
// result.
template <class T>
T* ItemAt(const UIListView& list, int index) {
    return dynamic_cast<T*>(list.GetItemAt(index));
}

/// The character's equipment of one type, as the selection views offer it.
std::vector<CharacterEquipmentDefinition*> CharacterEquipments(std::string_view characterId, EquipmentType type,
                                                               auto&& keep) {
    std::vector<CharacterEquipmentDefinition*> found;
    for (EquipmentDefinition* definition : InventoryResources::LoadEquipmentDefinitionsOfType(type)) {
        auto* equipment = dynamic_cast<CharacterEquipmentDefinition*>(definition);
        // The extra condition runs last, so it is asked only about equipment that belongs to this
        // character. The order found is that of the resources; the list view sorts it later.
        if (equipment && equipment->characterId == characterId && keep(*equipment)) found.push_back(equipment);
    }
    return found;
}

}  // namespace

void CharacterEquipmentSelectionBanner::Initialize(const ItemInfo* itemInfo) {
    // Missing item information leaves the banner as it was, picture and name alike.
    if (!itemInfo) return;
    if (engine::Sprite* sprite = GameUIResources::LoadItemSelectionBanner(itemInfo->selectionBannerPath);
        sprite && imageBanner) {
        imageBanner->sprite = sprite;
    }
    if (textName) textName->setText(itemInfo->GetName(0));
}

void CharacterEquipmentSelectionListItem::LoadContent(CharacterEquipmentDefinition* definition) {
    // Stored before the null check, so a null definition replaces the former one even though the
    // visuals stay.
    _equipmentDefinition = definition;
    if (!definition) return;
    if (banner) banner->Initialize(InventoryResources::LoadItemInfo(definition->id));
    // Asks about the definition's own character, so the item need not know which character the
    // view has selected.
    const bool isEquipped = GameDataExtensions::IsEquip(EquipmentEntry(definition->id), definition->characterId);
    const bool isLocked = GameDataExtensions::IsItemLocked(definition->id);
    // Closed first, so that the look enters again even when it has not changed.
    for (const auto& [controller, value] :
         {std::pair{equipStateController.get(), isEquipped}, std::pair{lockStateController.get(), isLocked}}) {
        if (!controller) continue;
        controller->Close();
        controller->ChangeState(value);
    }
}

void CharacterEquipmentSelectionListView::Initialize(std::vector<CharacterEquipmentDefinition*> definitions) {
    ClearAllListItems();
    // Equal sort orders keep the order in which they were passed in: orders 2, 1, 2 become 1, then
    // the two 2s as they came. A null definition counts as 0.
    std::ranges::stable_sort(definitions, {}, [](const CharacterEquipmentDefinition* definition) {
        return definition ? definition->sortOrder : 0;
    });
    for (CharacterEquipmentDefinition* definition : definitions) {
        auto* item = dynamic_cast<CharacterEquipmentSelectionListItem*>(&CreateListItem());
        // The item is created before this check, so a null definition still takes up a place, with
        // the template's content.
        if (item && definition) item->LoadContent(definition);
    }
}

void CharacterEquipmentSelectionListView::ReloadItems() {
    // Refreshes the existing items instead of creating new ones, so the selection view's pointer
    // to its selected item still leads to an item in the list.
    for (const engine::Ref<UIListItem>& item : listItems()) {
        if (auto* equipment = item.As<CharacterEquipmentSelectionListItem>()) equipment->Reload();
    }
}

CharacterEquipmentSelectionListItem* CharacterEquipmentSelectionListView::GetListItem(
    std::string_view equipmentId) const {
    // Compares ids, not pointers, and returns the first match. Null means that no item offers this
    // equipment, for example because the list has not been filled yet.
    for (int index = 0; index < itemCount(); ++index) {
        auto* item = ItemAt<CharacterEquipmentSelectionListItem>(*this, index);
        if (item && item->equipmentDefinition() && item->equipmentDefinition()->id == equipmentId) return item;
    }
    return nullptr;
}

void CharacterEquipmentSelectionViewController::OnCreate() {
    if (buttonEquip) buttonEquip->onClick.AddUnique(this, &CharacterEquipmentSelectionViewController::ProcessEquip);
    if (equipmentSelectionListView) {
        equipmentSelectionListView->selectionChangedEvent.AddUnique(
            this, &CharacterEquipmentSelectionViewController::OnSelectionChanged);
    }
    // Opening the view fills the list, so nothing is loaded here; this only wires the events.
    if (viewController) {
        viewController->ViewStartShowingEvent.AddUnique(this,
                                                        &CharacterEquipmentSelectionViewController::OnViewStartShowing);
        viewController->ViewStartClosingEvent.AddUnique(this,
                                                        &CharacterEquipmentSelectionViewController::OnViewStartClosing);
        viewController->ViewClosedEvent.AddUnique(this, &CharacterEquipmentSelectionViewController::OnViewClosed);
    }
}

CharacterEquipmentDefinition* CharacterEquipmentSelectionViewController::SelectedDefinition() const {
    // Null when nothing is selected and also when the selected item has no definition. Callers
    // must check it before use.
    return _selectedListItem ? _selectedListItem->equipmentDefinition() : nullptr;
}

void CharacterEquipmentSelectionViewController::OnViewStartShowing() {
    if (!equipmentSelectionListView) return;
    // Rebuilt on each showing, because the character may have changed since the last one. The
    // selected character's id must therefore be set before the view is shown.
    equipmentSelectionListView->Initialize(GetSelectableEquipmentDefinitions());
    equipmentSelectionListView->Select(equipmentSelectionListView->GetListItem(GetCurrentEquipmentId()));
    // Called directly so that label, equip state and preview are brought up to date whether or not
    // selecting raised the event. If it did, the second pass is harmless: the id is then
    // unchanged, so the update hook does not run twice.
    OnSelectionChanged(equipmentSelectionListView->selectedItemIndex());
}

void CharacterEquipmentSelectionViewController::OnViewClosed() {
    // Takes the outcome of the last attempt off the screen, so that the next showing does not
    // begin with it.
    if (transactionStateController) transactionStateController->Close();
}

void CharacterEquipmentSelectionViewController::OnSelectionChanged(int index) {
    // A negative index stands for no selection and leaves label, equip state and preview
    // unchanged.
    if (index < 0 || !equipmentSelectionListView) return;
    _selectedListItem = ItemAt<CharacterEquipmentSelectionListItem>(*equipmentSelectionListView, index);
    const CharacterEquipmentDefinition* definition = SelectedDefinition();
    if (!definition) return;
    if (labelSelectedEquipmentName) {
        const ItemInfo* info = InventoryResources::LoadItemInfo(definition->id);
        // Without item information the raw id is shown, so the label never keeps the name of
        // another item.
        labelSelectedEquipmentName->setText(info ? info->GetName(0) : definition->id);
    }
    // The id is compared because a rebuilt list has new items for the same equipment. Selecting A,
    // A, B runs the hook twice, for the first A and for B.
    if (definition->id != _previousSelectedEquipmentId) {
        _previousSelectedEquipmentId = definition->id;
        OnSelectedEquipmentUpdated();
    }
    // This and the preview run even for an unchanged id, since the item may have been equipped, or
    // another model loaded, since the last selection.
    UpdateEquipableState();
    UpdateSelectionCharacterPreview();
}

void CharacterEquipmentSelectionViewController::UpdateEquipableState() {
    const CharacterEquipmentDefinition* definition = SelectedDefinition();
    if (!equipableStateController || !definition) return;
    // True only for equipment that is neither worn nor locked. ProcessEquip tests the same two
    // conditions, so a change to one belongs in the other as well, or the displayed state and the
    // action drift apart.
    equipableStateController->ChangeState(!GameDataExtensions::IsEquip(definition->id, _selectedCharacterId) &&
                                          !GameDataExtensions::IsItemLocked(definition->id));
}

void CharacterEquipmentSelectionViewController::ProcessEquip() {
    // One transaction at a time: a second click is dropped while the first is still processing.
    // Once that one has ended, the next click creates a new one.
    if (_equipTransaction && _equipTransaction->state() == Transaction::State::Processing) return;
    const CharacterEquipmentDefinition* definition = SelectedDefinition();
    // The null check also protects the step below, since the overrides of CreateEquipTransaction
    // dereference the selected definition without a check of their own.
    if (!definition || GameDataExtensions::IsItemLocked(definition->id) ||
        GameDataExtensions::IsEquip(definition->id, _selectedCharacterId)) {
        return;
    }
    _equipTransaction = CreateEquipTransaction();
    // Set before the routine starts, so that a result reported during the start is not covered by
    // the processing state.
    if (transactionStateController) transactionStateController->ChangeState(Transaction::State::Processing);
    Start(TransactionHelper::ProcessTransaction(
        _equipTransaction,
        [this, self = engine::Ref(*this)] {
            if (self) OnEquipSuccessful();
        },
        [this, self = engine::Ref(*this)] {
            if (self) OnEquipFailed();
        }));
}

void CharacterEquipmentSelectionViewController::OnEquipSuccessful() {
    if (transactionStateController) transactionStateController->ChangeState(Transaction::State::Successful);
    // Items and equip state are read anew from the game data before the event is raised, so
    // listeners find this view already up to date. The data must hold the new equipment by the
    // time success is reported.
    if (equipmentSelectionListView) equipmentSelectionListView->ReloadItems();
    UpdateEquipableState();
    EquipmentChangedEvent.Raise();
}

void CharacterEquipmentSelectionViewController::OnEquipFailed() {
    // The selection and its preview stay as they are, so the player can try the same item again.
    if (transactionStateController) transactionStateController->ChangeState(Transaction::State::Failed);
}

std::string CharacterEquipmentSelectionView_Skin::GetCurrentEquipmentId() {
    return GameDataExtensions::GetEquippedCharacterSkinId(selectedCharacterId(), true);
}

std::vector<CharacterEquipmentDefinition*> CharacterEquipmentSelectionView_Skin::GetSelectableEquipmentDefinitions() {
    // Accepts every skin of the character, locked ones included; the items show the lock
    // themselves.
    return CharacterEquipments(selectedCharacterId(), EquipmentType::Skin, [](const auto&) { return true; });
}

std::shared_ptr<Transaction> CharacterEquipmentSelectionView_Skin::CreateEquipTransaction() {
    // Needs a selected definition, which ProcessEquip has checked.
    const CharacterEquipmentDefinition& skin = *SelectedDefinition();
    if (GameClientAPIController::isRemoteResourcesLinked())
        return std::make_shared<ServerTransaction_EquipSkin>(skin.characterId, skin.id);
    return std::make_shared<FakeTransaction_EquipSkin>(skin.characterId, skin.id);
}

void CharacterEquipmentSelectionView_Skin::UpdateSelectionCharacterPreview() {
    if (characterPreviewPanelController && SelectedDefinition()) {
        // Loads the character in the selected skin without equipping it.
        characterPreviewPanelController->LoadEntity(selectedCharacterId(), SelectedDefinition()->id);
    }
}

void CharacterEquipmentSelectionView_Skin::RevertSelectionCharacterPreview() {
    if (characterPreviewPanelController) {
        // The equipped skin is read at this moment, not remembered from the opening, so a skin
        // equipped in the meantime stays on the character.
        characterPreviewPanelController->LoadEntity(selectedCharacterId(), GetCurrentEquipmentId());
    }
}

void CharacterEquipmentSelectionView_Pose::OnCreate() {
    // The base wires the equip button, the selection and the view's events; without this call the
    // pose view would not react to them.
    CharacterEquipmentSelectionViewController::OnCreate();
    if (equipmentSelectionListView) {
        equipmentSelectionListView->itemClickedEvent.AddUnique(this,
                                                               &CharacterEquipmentSelectionView_Pose::OnItemClicked);
    }
}

std::string CharacterEquipmentSelectionView_Pose::GetCurrentEquipmentId() {
    return GameDataExtensions::GetEquippedCharacterPoseId(selectedCharacterId(), poseType, true);
}

std::vector<CharacterEquipmentDefinition*> CharacterEquipmentSelectionView_Pose::GetSelectableEquipmentDefinitions() {
    // One class serves every pose type, so poses of another type are dropped here. Equipment that
    // is not a pose at all fails the cast and is dropped too.
    return CharacterEquipments(selectedCharacterId(), EquipmentType::Pose, [this](const auto& equipment) {
        const auto* pose = dynamic_cast<const EquipmentDefinition_Pose*>(&equipment);
        return pose && pose->poseType == poseType;
    });
}

std::shared_ptr<Transaction> CharacterEquipmentSelectionView_Pose::CreateEquipTransaction() {
    // Has the same precondition and the same choice of transaction as the skin view.
    const CharacterEquipmentDefinition& pose = *SelectedDefinition();
    if (GameClientAPIController::isRemoteResourcesLinked())
        return std::make_shared<ServerTransaction_EquipPose>(pose.characterId, pose.id);
    return std::make_shared<FakeTransaction_EquipPose>(pose.characterId, pose.id);
}

void CharacterEquipmentSelectionView_Pose::CrossFadeTo(const std::string& state) {
    // The model is asked for on each call instead of being stored, so a newly loaded one is used.
    // With no model, no animator or an empty state name, nothing happens.
    const EntityModel* model =
        characterPreviewPanelController ? characterPreviewPanelController->entityModel() : nullptr;
    if (model && model->animator && !state.empty()) {
        model->animator->CrossFadeInSeconds(state, poseAnimationCrossFadeDuration);
    }
}

void CharacterEquipmentSelectionView_Pose::UpdateSelectionCharacterPreview() {
    // A pose changes only the animation; unlike a skin, it does not load the character again.
    if (const auto* pose = dynamic_cast<const EquipmentDefinition_Pose*>(SelectedDefinition())) {
        CrossFadeTo(pose->animatorStateName);
    }
}

// Goes to the configured default state, not to the equipped pose. With no default set, the
// character stays in the pose last shown.
void CharacterEquipmentSelectionView_Pose::RevertSelectionCharacterPreview() { CrossFadeTo(animatorDefaultStateName); }

void CharacterEquipmentSelectionView_Pose::OnItemClicked(int index) {
    // A tap on the highlighted pose strikes it again; a tap on another one changes the selection, which strikes it.
    if (index >= 0 && equipmentSelectionListView && index == equipmentSelectionListView->selectedItemIndex()) {
        if (const auto* pose = dynamic_cast<const EquipmentDefinition_Pose*>(SelectedDefinition())) {
            const EntityModel* model =
                characterPreviewPanelController ? characterPreviewPanelController->entityModel() : nullptr;
            // Plays the state directly instead of going through CrossFadeTo, so the model and its
            // animator are checked here again.
            if (model && model->animator) model->animator->Play(pose->animatorStateName);
        }
    }
}

void CharacterEquipmentSummaryPanelController::LoadContent(std::string characterId) {
    // Must be stored first, because EquippedId reads it to find the skin or pose whose banner is
    // shown.
    _characterId = std::move(characterId);
    if (equipmentBanner) equipmentBanner->Initialize(InventoryResources::LoadItemInfo(EquippedId()));
}

std::string CharacterEquipmentSummaryPanel_Skin::EquippedId() const {
    return GameDataExtensions::GetEquippedCharacterSkinId(characterId(), true);
}

std::string CharacterEquipmentSummaryPanel_Pose::EquippedId() const {
    // The pose type picks which of the character's equipped poses is summarized, so one class can
    // serve a panel for each type.
    return GameDataExtensions::GetEquippedCharacterPoseId(characterId(), poseType, true);
}

void CharacterPreviewPanelPositionController::ShiftPanel(bool isEdit) {
    if (!panel) return;
    // Ends a shift that is still running, so that two tweens never pull the panel to different
    // places.
    _shiftTween.Kill();
    // The target is a local position, not a distance to add: with an offset of (2, 0, 0), two edit
    // shifts in a row still end at (2, 0, 0), and leaving the edit ends at zero.
    _shiftTween = engine::tweens::LocalMove(*panel, isEdit ? shiftOffsetWhenEdit : engine::Vec3(0.0f), shiftDuration);
}

void CharacterPreviewPanelPositionController::ResetPosition() {
    // The tween has to stop first, or it would carry the panel away again after the jump to zero.
    _shiftTween.Kill();
    if (panel) panel->setLocalPosition(engine::Vec3(0.0f));
}

void CharacterInfoPanelController::LoadContent(std::string_view characterId) {
    const EntityInfo* info = GameEntityResources::LoadEntityInfo(characterId);
    // An unknown character leaves the former name in place.
    if (info && textCharacterName) textCharacterName->setText(info->name);
}

void EntitySummaryStatsListItem::LoadContent(const EntitySummaryStatsEntry& entry) {
    if (textStatsName) textStatsName->setText(engine::EnumName(entry.name));
    // The slider takes a fraction of the maximum, so an entry at MaxValue gives 1. Its range is
    // expected to run from 0 to 1.
    if (valueSlider) valueSlider->setValue(entry.value() / EntitySummaryStatsEntry::MaxValue);
}

void EntitySummaryStatsListView::Initialize(std::string_view entityId) {
    const EntityDefinition* definition = GameEntityResources::LoadEntityDefinition(entityId);
    // Returns before the list is cleared, so an unknown entity leaves the former lines on screen.
    if (!definition) return;
    ClearAllListItems();
    for (const EntitySummaryStatsEntry& entry : definition->summaryStats.statsEntries) {
        if (auto* item = dynamic_cast<EntitySummaryStatsListItem*>(&CreateListItem())) item->LoadContent(entry);
    }
}

void CharacterSummaryStatsPanelController::LoadContent(std::string_view characterId) {
    if (summaryStatsListView) summaryStatsListView->Initialize(characterId);
}

AbilityDefinition* SkillListItem::abilityDefinition() const { return _abilityDefinition.get(); }

void SkillListItem::LoadContent(std::string characterId, AbilityDefinition* abilityDefinition) {
    _characterId = std::move(characterId);
    // Kept even when null, so that a click on this item finds no ability instead of the former
    // one.
    _abilityDefinition = abilityDefinition;
    if (!abilityDefinition) return;
    engine::Sprite* icon = GameUIResources::LoadEntityAbilityInGameIcon(_characterId, abilityDefinition->id);
    if (icon && imageIcon) imageIcon->sprite = icon;
    engine::Sprite* frame =
        skillFrameSprites
            ? skillFrameSprites->TryGetValue<engine::Sprite>(engine::EnumName(abilityDefinition->abilityType))
            : nullptr;
    if (frame && imageFrame) imageFrame->sprite = frame;
}

void SkillListView::Initialize(std::string_view characterId) {
    const EntityDefinition* definition = GameEntityResources::LoadEntityDefinition(characterId);
    if (!definition) return;
    std::vector<AbilityDefinition*> abilities;
    for (const engine::Ref<AbilityDefinition>& ability : definition->abilityDefinitions) {
        // Empty references are dropped here because the sort below reads the type through each
        // pointer.
        if (ability) abilities.push_back(ability.get());
    }
    // Orders by the value of the ability type; abilities of one type keep the order of the
    // character's definition.
    std::ranges::stable_sort(abilities, {}, &AbilityDefinition::abilityType);
    ClearAllListItems();
    for (AbilityDefinition* ability : abilities) {
        if (auto* item = dynamic_cast<SkillListItem*>(&CreateListItem()))
            item->LoadContent(std::string(characterId), ability);
    }
}

void SkillInfoPanelController::Show(std::string_view characterId, const AbilityDefinition& abilityDefinition) {
    // The texts are filled before the panel opens. Without ability information it still opens,
    // with the content it had before.
    if (const AbilityInfo* info = GameEntityResources::LoadAbilityInfo(characterId, abilityDefinition.id)) {
        if (textName) textName->setText(info->GetName(0));
        if (textDescription) textDescription->setText(info->GetFormattedDescription(0));
        engine::Sprite* preview =
            GameUIResources::LoadEntityAbilityPreviewImages(characterId, info->GetPreviewImagePath(0));
        if (preview && imagePreview) imagePreview->sprite = preview;
    }
    Show();
}

void SkillSummaryPanelController::OnCreate() {
    UIViewController::OnCreate();
    if (skillListView) skillListView->itemClickedEvent.AddUnique(this, &SkillSummaryPanelController::OnSkillClicked);
}

void SkillSummaryPanelController::LoadContent(std::string characterId) {
    // Kept for later clicks, which carry only an index, while the ability's texts are looked up by
    // character and ability together.
    _selectedCharacterId = std::move(characterId);
    if (skillListView) skillListView->Initialize(_selectedCharacterId);
}

void SkillSummaryPanelController::OnSkillClicked(int index) {
    const auto* item = skillListView ? ItemAt<SkillListItem>(*skillListView, index) : nullptr;
    // A click on an item without an ability opens nothing.
    if (item && item->abilityDefinition() && skillInfoPanelController) {
        skillInfoPanelController->Show(_selectedCharacterId, *item->abilityDefinition());
    }
}

void MainPanelController_CharacterOverview::OnFirstFrame() {
    if (viewController) {
        viewController->ViewStartShowingEvent.AddUnique(this,
                                                        &MainPanelController_CharacterOverview::OnViewStartShowing);
        viewController->ViewClosedEvent.AddUnique(this, &MainPanelController_CharacterOverview::OnViewClosed);
        // The view asks this before it navigates back. The lambda holds a bare pointer to this
        // component, which must therefore live as long as the view can ask.
        viewController->requestNavigateBackValidator = [this] { return ValidateCloseView(); };
    }
    for (const auto& [view, summary] :
         {std::pair{skinSelectionViewController.get(), skinSummaryPanelController.get()},
          std::pair{victoryPoseSelectionViewController.get(), victoryPoseSummaryPanelController.get()}}) {
        // Each selection view is tied to its own summary, so equipping a skin reloads the skin
        // banner and leaves the pose banner alone.
        if (view && summary)
            view->EquipmentChangedEvent.AddUnique(summary, &CharacterEquipmentSummaryPanelController::Reload);
    }
    if (gearSummaryPanelController && gearSummaryPanelController->gearSlotListView) {
        gearSummaryPanelController->gearSlotListView->itemClickedEvent.AddUnique(
            this, &MainPanelController_CharacterOverview::OnGearSlotClicked);
    }
    if (buttonEditSkin)
        buttonEditSkin->onClick.AddUnique(this, &MainPanelController_CharacterOverview::ShowSkinSelectionView);
    if (buttonEditVictoryPose) {
        buttonEditVictoryPose->onClick.AddUnique(this,
                                                 &MainPanelController_CharacterOverview::ShowVictoryPoseSelectionView);
    }
    // The view may have begun to show before the listener above was added, and that event would be
    // missed; the content is then loaded here.
    if (viewController && viewController->viewState() != ViewState::Closed) OnViewStartShowing();
}

void MainPanelController_CharacterOverview::OnViewStartShowing() {
    // Opened without a character, it shows the player's own.
    if (GameData* data = GameDataManager::gameData(); data && _selectedCharacterId.empty()) {
        _selectedCharacterId = data->charactersData().selectedCharacterId();
    }
    const std::string& id = _selectedCharacterId;
    if (id.empty()) return;
    // Only a warning: the panels below still receive the id, and the name, stats and skills keep
    // their former content when they find no definition or information for it.
    if (!GameEntityResources::LoadEntityDefinition(id)) {
        engine::log::Warning("There is no character \"{}\" to show.", id);
    }
    if (characterPreviewPanelController) {
        characterPreviewPanelController->LoadEntity(id, GameDataExtensions::GetEquippedCharacterSkinId(id, true));
    }
    if (characterInfoPanelController) characterInfoPanelController->LoadContent(id);
    if (summaryStatsPanelController) summaryStatsPanelController->LoadContent(id);
    if (gearSummaryPanelController) gearSummaryPanelController->LoadContent(id);
    if (skillSummaryPanelController) skillSummaryPanelController->LoadContent(id);
    if (skinSummaryPanelController) skinSummaryPanelController->LoadContent(id);
    if (victoryPoseSummaryPanelController) victoryPoseSummaryPanelController->LoadContent(id);
}

void MainPanelController_CharacterOverview::OnViewClosed() {
    // The model is loaded again on the next showing.
    if (characterPreviewPanelController) characterPreviewPanelController->Unload();
    if (characterPreviewPanelPositionController) characterPreviewPanelPositionController->ResetPosition();
    for (CharacterEquipmentSelectionViewController* view :
         {skinSelectionViewController.get(), victoryPoseSelectionViewController.get()}) {
        // A close that does not pass the navigate-back check can leave a selection view open. It
        // is closed at once and the sub-panels come back, so the next opening starts from the
        // overview.
        if (view && view->viewController && view->viewController->viewState() != ViewState::Closed) {
            view->viewController->CloseImmediately();
            ToggleSubPanels(true);
        }
    }
}

void MainPanelController_CharacterOverview::ShowGearCustomizationView() {
    UIViewManager* manager = UIViewManager::instance();
    GearCustomizationViewController* gear = gearCustomizationViewController.get();
    // A screen assigned in the editor takes precedence; the lookup by name is only the fallback. A
    // view found under that name without a gear controller counts as none.
    if (!gear && manager) {
        UIViewController* screen = manager->FindView(gearCustomizationViewName);
        gear = screen ? screen->node().Get<GearCustomizationViewController>() : nullptr;
    }
    if (!gear || !manager) {
        engine::log::Warning("There is no gear screen to open.");
        return;
    }
    manager->SwitchView(gear);
    // The gear screen loads its character once it shows.
    if (gear->viewState() != ViewState::Closed) gear->Initalize(_selectedCharacterId);
}

void MainPanelController_CharacterOverview::ShowSkinSelectionView() {
    ToggleEquipmentSelectionView(skinSelectionViewController.get(), true);
}

void MainPanelController_CharacterOverview::ShowVictoryPoseSelectionView() {
    ToggleEquipmentSelectionView(victoryPoseSelectionViewController.get(), true);
}

void MainPanelController_CharacterOverview::ToggleEquipmentSelectionView(
    CharacterEquipmentSelectionViewController* view, bool active) {
    ViewController* screen = view ? view->viewController.get() : nullptr;
    if (!screen) return;
    if (active) {
        // Asked before anything changes, so a refusal leaves sub-panels and preview position as
        // they are.
        if (!screen->CanShowView()) return;
        // Has to come before Show: the view fills its list from this character's id as soon as it
        // starts to show.
        view->Initialize(_selectedCharacterId);
        screen->Show();
        ToggleSubPanels(false);
    } else {
        if (!screen->CanCloseView()) return;
        screen->Close();
        ToggleSubPanels(true);
    }
    // Reached only when the view was really told to open or close, so the preview moves aside and
    // back in step with it.
    if (characterPreviewPanelPositionController) characterPreviewPanelPositionController->ShiftPanel(active);
}

void MainPanelController_CharacterOverview::ToggleSubPanels(bool active) {
    for (const engine::Ref<ViewController>& panel : subPanels) {
        // Empty places in the list are allowed.
        if (!panel) continue;
        if (active) {
            panel->Show();
        } else {
            panel->Close();
        }
    }
}

bool MainPanelController_CharacterOverview::ValidateCloseView() {
    const auto isClosed = [](const CharacterEquipmentSelectionViewController* view) {
        // Only the Closed state counts, so a view that is still playing its closing animation
        // holds the screen open.
        return !view || !view->viewController || view->viewController->viewState() == ViewState::Closed;
    };
    if (isClosed(skinSelectionViewController.get()) && isClosed(victoryPoseSelectionViewController.get())) return true;
    // Uses up the step back on the selection view. With the skin view open, the first step closes
    // it and returns false; once it is closed, the next returns true and the screen may close. If
    // both are open, the skin view goes first.
    ToggleEquipmentSelectionView(isClosed(skinSelectionViewController.get()) ? victoryPoseSelectionViewController.get()
                                                                             : skinSelectionViewController.get(),
                                 false);
    return false;
}

}  // namespace kestrelfall
