/*
 * Drives the character menu: a list built from a set of entity definitions, whose highlighted
 * entry decides what the preview, details and lock display show. Showing the view fills or reloads
 * the list and restores the highlight; the list's selection event then leads to
 * OnSelectionChanged, which records the id in `_selectedCharacterId` and refreshes the panels.
 * Highlighting alone does not change the player's character: the select and edit actions do their
 * work on the entry highlighted when they are called. A stage reset and a character unlock screen
 * stand apart from that flow.
 */
#include "ui/menus/character_selection_panels.h"

#include "backend/lobby/esport_lobby.h"
#include "backend/lobby/game_client_api_controller.h"
#include "backend/sdk/player_profile.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/display_info.h"
#include "content/resources/entity_definition.h"
#include "content/resources/entity_model_definition.h"
#include "content/resources/game_entity_resources.h"
#include "content/resources/game_ui_resources.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "entities/presentation/entity_model.h"
#include "framework/helpers/transform_helper.h"
#include "framework/views/state_machine_component.h"
#include "framework/views/view_navigation.h"
#include "ui/menus/character_overview_panels.h"
#include "ui/menus/entity_preview_panel_controller.h"

namespace kestrelfall {

ENGINE_TYPE(CharacterSelectionListItem, UIListItem) {
    ENGINE_FIELDS(textCharacterName, imageCharacterIcon, lockIndicator, initalizedWithInfoEvent,
                  initalizedWithoutInfoEvent);
}

ENGINE_TYPE(CharacterSelectionListView, UIListView) {
    type.Method("ReloadItems", &CharacterSelectionListView::ReloadItems);
}

ENGINE_TYPE(CharacterSelectionDetailsPanelController, engine::Component) {
    ENGINE_FIELDS(characterNameUpdatedEvent, characterBannerSpriteUpdatedEvent);
}

ENGINE_TYPE(MainPanelController_Characters, engine::Component) {
    ENGINE_FIELDS(viewManager, viewController, characterOverviewPanelController, characterOverviewViewName,
                  characterPreviewPanelController, characterPreviewAnimation, characterSelectionListView,
                  characterDetailsPanelController, characterDefinitions, playerCharacterSelectedEvent,
                  characterSelectionEnableEvent, characterSelectionDisableEvent, characterLockStateController);
    // The handlers OnViewStartShowing, OnViewClosed and OnSelectionChanged are not registered by
    // name, because they are connected in code with AddUnique.
    type.Method("SelectCharacter", &MainPanelController_Characters::SelectCharacter);
    type.Method("SelectCharacterInEsportLobby", &MainPanelController_Characters::SelectCharacterInEsportLobby);
    type.Method("EditCharacter", &MainPanelController_Characters::EditCharacter);
    type.Method("UpdateCharacterSelection", &MainPanelController_Characters::UpdateCharacterSelection);
    type.Method("ClearPreviouslySelectedCharacter", &MainPanelController_Characters::ClearPreviouslySelectedCharacter);
    type.Method("OnPlayerCharacterSelected", &MainPanelController_Characters::OnPlayerCharacterSelected);
    type.Method("OnCharacterSelectionEnable", &MainPanelController_Characters::OnCharacterSelectionEnable);
    type.Method("OnCharacterSelectionDisable", &MainPanelController_Characters::OnCharacterSelectionDisable);
}

ENGINE_TYPE(BackgroundStageController, engine::Component) {
    ENGINE_FIELDS(backgroundStage, backgroundStageContainer);
    type.Method("ResetStage", &BackgroundStageController::ResetStage);
}

ENGINE_TYPE(CharacterUnlockViewController, UIViewController) {
    ENGINE_FIELDS(characterBackdropTransform, characterPotraitTransform, imageCharacterName, characterBackdropImage,
                  characterPotraitImages, characterGlowImages);
}

EntityDefinition* CharacterSelectionListItem::entityDefinition() const { return _entityDefinition.get(); }

// Feeds the held definition back through LoadContent, so the name, icon and lock state are read
// afresh. An entry without a definition takes the path without info again.
void CharacterSelectionListItem::Reload() { LoadContent(_entityDefinition.get()); }

// The flag is kept even when there is no indicator to switch, since OnSelectionChanged reads it to
// set the panel's lock state.
void CharacterSelectionListItem::setIsLocked(bool isLocked) {
    _isLocked = isLocked;
    if (lockIndicator) lockIndicator->SetActive(isLocked);
}

// A null definition and one whose info cannot be loaded end the same way:
// initalizedWithoutInfoEvent is raised, and the text and icon keep whatever they held before.
void CharacterSelectionListItem::LoadContent(EntityDefinition* entityDefinition) {
    _entityDefinition = entityDefinition;
    const EntityInfo* info =
        entityDefinition ? GameEntityResources::LoadEntityInfo(entityDefinition->entityId) : nullptr;
    if (info) {
        if (textCharacterName) textCharacterName->setText(info->name);
        if (imageCharacterIcon)
            imageCharacterIcon->sprite = GameUIResources::LoadCharacterSelectionIcon(entityDefinition->entityId);
        initalizedWithInfoEvent.Raise();
    } else {
        initalizedWithoutInfoEvent.Raise();
    }
    // Without a definition or without game data the entry counts as unlocked. This comes after the
    // events above, so a handler running during them still finds the previous lock state.
    setIsLocked(entityDefinition && GameDataManager::gameData() &&
                GameDataExtensions::IsCharacterLocked(entityDefinition->entityId));
}

// Clears first, so a second call replaces the entries instead of adding to them. Skipped nulls
// shift the positions: from A, null, B the list holds A at 0 and B at 1. An index into the list is
// therefore not an index into `entityDefinitions`.
void CharacterSelectionListView::Initialize(const std::vector<engine::Ref<EntityDefinition>>& entityDefinitions) {
    ClearAllListItems();
    for (const engine::Ref<EntityDefinition>& definition : entityDefinitions) {
        if (!definition) {
            engine::log::Warning("A character of the selection list did not load, and is left out.");
            continue;
        }
        if (auto* item = dynamic_cast<CharacterSelectionListItem*>(&CreateListItem()))
            item->LoadContent(definition.get());
    }
}

// Refreshes entries in place without creating or removing one, so their positions stay valid.
void CharacterSelectionListView::ReloadItems() {
    for (const engine::Ref<UIListItem>& item : listItems()) {
        if (auto* character = item.As<CharacterSelectionListItem>()) character->Reload();
    }
}

// Looks the id up and hands its position to the overload that takes an index. The first match
// wins, and an unknown id leaves the current highlight alone, which is why OnViewStartShowing
// checks the result afterwards.
void CharacterSelectionListView::Select(std::string_view characterId) {
    for (int index = 0; index < itemCount(); ++index) {
        const auto* item = dynamic_cast<CharacterSelectionListItem*>(GetItemAt(index));
        if (item && item->entityDefinition() && item->entityDefinition()->entityId == characterId) {
            return Select(index);
        }
    }
}

// Name and banner are raised independently: if only one of them loads, listeners to the other are
// not called and keep what they last received.
void CharacterSelectionDetailsPanelController::UpdateDetails(std::string_view characterId) {
    if (const EntityInfo* info = GameEntityResources::LoadEntityInfo(characterId))
        characterNameUpdatedEvent.Raise(info->name);
    if (engine::Sprite* banner = GameUIResources::LoadCharacterBannerSprite(characterId)) {
        characterBannerSpriteUpdatedEvent.Raise(banner);
    }
}

void MainPanelController_Characters::OnFirstFrame() {
    if (!viewController) return;
    viewController->ViewStartShowingEvent.AddUnique(this, &MainPanelController_Characters::OnViewStartShowing);
    viewController->ViewClosedEvent.AddUnique(this, &MainPanelController_Characters::OnViewClosed);
    // The view may have begun showing before the handlers were attached, in which case its event
    // has already passed; the handler is then run by hand.
    if (viewController->viewState() != ViewState::Closed) OnViewStartShowing();
}

void MainPanelController_Characters::OnViewStartShowing() {
    if (!characterSelectionListView) return;
    // The exchange returns the old flag while setting it, so the list is subscribed to and built
    // on the first showing only. Later showings just reload the entries, and a change to
    // `characterDefinitions` after that does not reach the list from here.
    if (!std::exchange(_isInitialized, true)) {
        characterSelectionListView->selectionChangedEvent.AddUnique(
            this, &MainPanelController_Characters::OnSelectionChanged);
        characterSelectionListView->Initialize(characterDefinitions);
    } else {
        characterSelectionListView->ReloadItems();
    }
    GameData* data = GameDataManager::gameData();
    // Filled from the saved data only while empty, so a character highlighted earlier is still the
    // one restored when the view is reopened.
    if (_selectedCharacterId.empty() && data) _selectedCharacterId = data->charactersData().selectedCharacterId();

    // Preview and details are brought up to date on every showing, also when the highlight stays where it was.
    const int before = characterSelectionListView->selectedItemIndex();
    characterSelectionListView->Select(std::string_view(_selectedCharacterId));
    // Reached when the id matched nothing and nothing was highlighted before. If an older
    // highlight exists, it stays instead of falling back to the first entry.
    if (characterSelectionListView->selectedItemIndex() < 0 && characterSelectionListView->itemCount() > 0) {
        engine::log::Warning("There is no character \"{}\" to choose, so the list starts at its first.",
                             _selectedCharacterId);
        characterSelectionListView->Select(0);
    }
    // Going from -1 to 2, the selection event has already run the handler. Staying at 2 changes
    // nothing in the list, so the handler is called here; without it the preview unloaded by
    // OnViewClosed would stay empty on reopening.
    if (characterSelectionListView->selectedItemIndex() == before) OnSelectionChanged(before);
}

// Only the preview is let go. The list and `_selectedCharacterId` remain, and the next showing
// loads the model again through OnSelectionChanged.
void MainPanelController_Characters::OnViewClosed() {
    if (characterPreviewPanelController) characterPreviewPanelController->Unload();
}

// An index that leads to no entry, or to one without a usable id, returns before anything is
// touched, so the panels and `_selectedCharacterId` keep the previous character.
void MainPanelController_Characters::OnSelectionChanged(int index) {
    const auto* item = dynamic_cast<CharacterSelectionListItem*>(characterSelectionListView->GetItemAt(index));
    if (!item || !item->entityDefinition() || item->entityDefinition()->entityId.empty()) return;
    const std::string id = item->entityDefinition()->entityId;
    _selectedCharacterId = id;

    if (characterPreviewPanelController) {
        characterPreviewPanelController->LoadEntity(id, GameDataExtensions::GetEquippedCharacterSkinId(id, true));
        // Fetched after LoadEntity, so that the animation is played on the model belonging to the
        // new character. An empty animation name leaves the model's animator alone.
        const EntityModel* model = characterPreviewPanelController->entityModel();
        if (model && model->animator && !characterPreviewAnimation.empty()) {
            model->animator->Play(characterPreviewAnimation);
        }
    }
    GameData* data = GameDataManager::gameData();
    // Selecting is disabled when the highlighted character is already the player's own. Without
    // game data there is nothing to compare with, and it is enabled.
    if (data && data->charactersData().selectedCharacterId() == id) {
        OnCharacterSelectionDisable();
    } else {
        OnCharacterSelectionEnable();
    }
    if (characterDetailsPanelController) characterDetailsPanelController->UpdateDetails(id);
    if (characterLockStateController) {
        // Uses the lock state stored when the entry last loaded, so a change of ownership shows
        // here only after the entry is reloaded.
        characterLockStateController->ChangeState(item->isLocked() ? CharacterLockState::Locked
                                                                   : CharacterLockState::Unlocked);
    }
}

// Null when there is no list, no highlighted entry, or an entry without a definition; the callers
// return early on it.
EntityDefinition* MainPanelController_Characters::SelectedDefinition() const {
    const auto* item = characterSelectionListView
                           ? dynamic_cast<CharacterSelectionListItem*>(characterSelectionListView->GetSelectedItem())
                           : nullptr;
    return item ? item->entityDefinition() : nullptr;
}

void MainPanelController_Characters::SelectCharacter() {
    const EntityDefinition* definition = SelectedDefinition();
    if (!definition) return;
    if (GameData* data = GameDataManager::gameData()) {
        // Asks the game data directly instead of the entry's stored flag, and does so before
        // anything is written, so a refused character changes neither the local data nor the
        // account.
        if (GameDataExtensions::IsCharacterLocked(definition->entityId)) {
            engine::log::Warning("\"{}\" is locked, and cannot be the player's character yet.", definition->entityId);
            return;
        }
        data->charactersData().SetPlayerCharacter(definition->entityId);
        // Offline there is no account data to send, and so nothing to tell the player.
        if (PlayerProfile::accountData()) PlayerProfile::UpdateSelectedCharacter(definition->entityId);
    }
    OnPlayerCharacterSelected();
}

void MainPanelController_Characters::SelectCharacterInEsportLobby() {
    const EntityDefinition* definition = SelectedDefinition();
    if (!definition) return;
    // A tournament's field is open: every character may be picked, owned or not, and in its default skin.
    const std::string& id = definition->entityId;
    // The pick is kept apart from the player's own character: neither the game data nor the
    // account profile is written here.
    EsportLobbyManager::esportCharacterId() = id;
    const GameEntityResourcesInfo* resources = GameEntityResources::LoadEntityResourcesInfo(id);
    // With no model definition the skin is an empty string, and the update is still sent with it.
    const std::string skin =
        resources && resources->modelDefinition ? resources->modelDefinition->defaultSkinId : std::string();
    if (GameClientAPIController* api = GameClientAPIController::instance())
        api->OnEsportPlayerCharacterUpdate(id, skin);
    OnPlayerCharacterSelected();
}

void MainPanelController_Characters::EditCharacter() {
    const EntityDefinition* definition = SelectedDefinition();
    if (!definition) return;
    UIViewManager* manager = viewManager ? viewManager.get() : UIViewManager::instance();
    MainPanelController_CharacterOverview* overview = characterOverviewPanelController.get();
    // A directly assigned overview takes precedence. Only without one is the screen looked up by
    // name, and the controller taken from that screen's node.
    if (!overview && manager) {
        if (UIViewController* screen = manager->FindView(characterOverviewViewName)) {
            overview = screen->node().Get<MainPanelController_CharacterOverview>();
        }
    }
    if (!overview || !overview->viewController || !manager) {
        engine::log::Warning("There is no character overview to open.");
        return;
    }
    // Initialize merely stores the id, so it has to come before the switch for the overview to
    // start showing with the right character.
    overview->Initialize(definition->entityId);
    manager->SwitchView(overview->viewController.get());
}

// Moves the highlight only; making that character the player's own still takes SelectCharacter.
void MainPanelController_Characters::UpdateCharacterSelection(const std::string& characterId) {
    if (characterSelectionListView) characterSelectionListView->Select(std::string_view(characterId));
}

void BackgroundStageController::ResetStage() {
    if (!backgroundStage) return;
    // The parent is changed before the reset, so the reset acts on the stage in its place under
    // the container.
    backgroundStage->SetParent(backgroundStageContainer.get(), engine::Keep::LocalPose);
    TransformExtensions::Reset(*backgroundStage);
}

void CharacterUnlockViewController::Show(std::string_view characterId) {
    const CharacterUnlockViewStyle* style = GameUIResources::LoadCharacterUnlockViewStyle(characterId);
    if (!style) {
        engine::log::Warning("There is no unlock style for \"{}\".", characterId);
        return;
    }
    // Applied before showing, so the view does not come up with the previous character's pictures.
    // Without a style the function has already returned, and the view is not opened.
    ApplyStyle(*style);
    Show();
}

// Each target is optional and is skipped when unset. For those that are set, the style's value
// replaces the old one unconditionally, so nothing carries over from an earlier character.
void CharacterUnlockViewController::ApplyStyle(const CharacterUnlockViewStyle& style) {
    if (characterBackdropTransform) {
        characterBackdropTransform->setLocalPosition(style.characterBackdropOffset);
        characterBackdropTransform->setLocalScale(style.characterBackdropScale);
    }
    if (characterPotraitTransform) {
        characterPotraitTransform->setLocalPosition(style.characterPotraitOffset);
        characterPotraitTransform->setLocalScale(style.characterPotraitScale);
    }
    if (imageCharacterName) imageCharacterName->sprite = style.characterNameSprite;
    if (characterBackdropImage) characterBackdropImage->sprite = style.characterBackdropSprite;
    // All glow images share one sprite, and the portrait images below share another, so layered
    // copies of a picture stay alike.
    for (const engine::Ref<engine::Image>& glow : characterGlowImages) {
        if (glow) glow->sprite = style.characterGlowSprite;
    }
    for (const engine::Ref<engine::Image>& portrait : characterPotraitImages) {
        if (portrait) portrait->sprite = style.characterPotraitSprite;
    }
}

}  // namespace kestrelfall
