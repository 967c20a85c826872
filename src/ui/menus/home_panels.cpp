/*
 * Wires the home and profile screens to their view events, fills the two wallet fields and drives
 * the reward badge. The panels do their set-up on the first frame; after that, the showing and
 * closed events of a view load or unload the character preview and shut the profile editors.
 * Player data is fetched from GameDataManager at the point of use and checked for null, so a panel
 * without data stays as it was. The badge recomputes its state from that data and passes it
 * through setIsOn, which filters out repeats.
 */
#include "ui/menus/home_panels.h"

#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/widgets/button.h"
#include "framework/views/ui_view_controller.h"
#include "framework/views/view_navigation.h"
#include "ui/menus/entity_preview_panel_controller.h"
#include "ui/menus/kit/currency_field.h"
#include "ui/menus/profile_editors.h"

namespace kestrelfall {

ENGINE_TYPE(MainPanelController_Home, engine::Component) {
    ENGINE_FIELDS(viewController, characterPreviewPanelController, playerProfileViewName);
    type.Method("ShowPlayerProfileView", &MainPanelController_Home::ShowPlayerProfileView);
}

ENGINE_TYPE(MainPanelController_PlayerProfile, engine::Component) {
    ENGINE_FIELDS(viewController, playerNameEditPanelController, profileIconSelectionViewController,
                  buttonEditPlayerName, buttonEditProfileIcon);
    type.Method("ShowPlayerNameEditPanel", &MainPanelController_PlayerProfile::ShowPlayerNameEditPanel);
    type.Method("ShowProfileIconSelectionView", &MainPanelController_PlayerProfile::ShowProfileIconSelectionView);
}

ENGINE_TYPE(PlayerCurrencyPanelController, engine::Component) {
    ENGINE_FIELDS(currencyField_StandardCurrency, currencyField_PremiumCurrency);
}

ENGINE_TYPE(NotificationBadge, engine::Component) {
    ENGINE_FIELDS(iconBadge, notificationOnEvent, notificationOffEvent);
}

ENGINE_TYPE(NotificationBadge_ExpRewards, NotificationBadge) {
    type.Method("UpdateActiveState", &NotificationBadge_ExpRewards::UpdateActiveState);
}

void MainPanelController_Home::OnFirstFrame() {
    if (!viewController) return;
    viewController->ViewStartShowingEvent.AddUnique(this, &MainPanelController_Home::OnViewStartShowing);
    viewController->ViewClosedEvent.AddUnique(this, &MainPanelController_Home::OnViewClosed);
    // A view that is already open on the first frame may have raised its start event before the
    // binding above existed, so the handler is run by hand. Without this the preview could stay
    // empty until the view is next opened.
    if (viewController->viewState() != ViewState::Closed) OnViewStartShowing();
}

void MainPanelController_Home::ShowPlayerProfileView() {
    if (UIViewManager* manager = UIViewManager::instance()) manager->SwitchView(playerProfileViewName);
}

void MainPanelController_Home::OnViewStartShowing() {
    GameData* data = GameDataManager::gameData();
    if (!data || !characterPreviewPanelController) return;
    // The id is read afresh at each showing, so a character or skin chosen while the view was
    // closed appears when it opens again.
    const std::string characterId = data->charactersData().selectedCharacterId();
    characterPreviewPanelController->LoadEntity(characterId,
                                                GameDataExtensions::GetEquippedCharacterSkinId(characterId, true));
    // A missing model right after the load counts as failure, for instance for an id with no
    // entity behind it. The default character is then loaded without a skin id, since the equipped
    // skin was looked up for the other character.
    if (!characterPreviewPanelController->entityModelObject()) {
        characterPreviewPanelController->LoadEntity(PlayerCharactersData::DefaultPlayerCharacterId);
    }
}

void MainPanelController_Home::OnViewClosed() {
    if (characterPreviewPanelController) characterPreviewPanelController->Unload();
}

void MainPanelController_PlayerProfile::OnFirstFrame() {
    if (viewController)
        viewController->ViewClosedEvent.AddUnique(this, &MainPanelController_PlayerProfile::OnViewClosed);
    // Shows a button only if its editor is set, and binds the click in either case. The editor
    // parameter is generic because the two editors are of unrelated types. The lambda runs within
    // this method alone, while the click handlers test the editor again before they open it.
    const auto offer = [this](engine::Button* button, const auto& editor, auto open) {
        if (!button) return;
        button->node().SetActive(static_cast<bool>(editor));
        button->onClick.AddUnique(this, open);
    };
    offer(buttonEditPlayerName.get(), playerNameEditPanelController,
          &MainPanelController_PlayerProfile::ShowPlayerNameEditPanel);
    offer(buttonEditProfileIcon.get(), profileIconSelectionViewController,
          &MainPanelController_PlayerProfile::ShowProfileIconSelectionView);
}

void MainPanelController_PlayerProfile::ShowPlayerNameEditPanel() {
    if (playerNameEditPanelController) playerNameEditPanelController->Show();
}

void MainPanelController_PlayerProfile::ShowProfileIconSelectionView() {
    if (profileIconSelectionViewController) profileIconSelectionViewController->Show();
}

void MainPanelController_PlayerProfile::OnViewClosed() {
    // Both are closed without asking which one is open, as either could be on top when the profile
    // goes away.
    if (playerNameEditPanelController) playerNameEditPanelController->CloseImmediately();
    if (profileIconSelectionViewController) profileIconSelectionViewController->CloseImmediately();
}

void PlayerCurrencyPanelController::OnFirstFrame() {
    GameData* data = GameDataManager::gameData();
    if (!data) return;
    CurrencyCollection& wallet = data->playerResources().currencies();
    if (currencyField_StandardCurrency) {
        // The field gets the wallet's own entry and not a copy, so it follows later changes of the
        // amount by itself. That is why this panel needs no update method and no binding of its
        // own.
        currencyField_StandardCurrency->Initialize(WalletEntry(wallet, CurrencyType::StandardCurrency));
    }
    if (currencyField_PremiumCurrency) {
        currencyField_PremiumCurrency->Initialize(WalletEntry(wallet, CurrencyType::PremiumCurrency));
    }
}

void NotificationBadge::setIsOn(bool isOn) {
    // The badge starts as off, so a first call with false ends here: iconBadge keeps the active
    // state it was set up with and no event is raised. The calls true, true, false raise the on
    // event once and the off event once.
    if (_isOn == isOn) return;
    // Stored before the event is raised, so that a handler which reads isOn() sees the new value,
    // and one that sets the same value again stops at the check above.
    _isOn = isOn;
    if (iconBadge) iconBadge->SetActive(isOn);
    (isOn ? notificationOnEvent : notificationOffEvent).Raise();
}

void NotificationBadge_ExpRewards::OnFirstFrame() {
    if (GameData* data = GameDataManager::gameData()) {
        data->playerResources().ClaimedExpRewardCountUpdatedEvent.AddUnique(
            this, &NotificationBadge_ExpRewards::UpdateActiveState);
    }
    // The event reports later changes only, so the state at the start has to be worked out here.
    UpdateActiveState();
}

void NotificationBadge_ExpRewards::OnDestroy() {
    if (GameData* data = GameDataManager::gameData()) {
        // The event belongs to the player's resources and not to this badge, so the binding is
        // taken off with the same target and method that it was added with.
        data->playerResources().ClaimedExpRewardCountUpdatedEvent.Remove(
            this, &NotificationBadge_ExpRewards::UpdateActiveState);
    }
}

void NotificationBadge_ExpRewards::UpdateActiveState() {
    // Without game data the badge is off, and the short circuit keeps the reward check from being
    // asked at all. Nothing is accumulated between calls, so this may run at any time and any
    // number of times.
    setIsOn(GameDataManager::gameData() && GameDataExtensions::HasClaimableExpReward());
}

}  // namespace kestrelfall
