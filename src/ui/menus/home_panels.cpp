#include "ui/menus/home_panels.h"

#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "framework/views/view_controller.h"
#include "framework/views/view_navigation.h"
#include "ui/menus/entity_preview_panel_controller.h"
#include "ui/menus/kit/currency_field.h"

namespace kestrelfall {

ENGINE_TYPE(MainPanelController_Home, engine::Component) {
    ENGINE_FIELDS(viewController, characterPreviewPanelController, playerProfileViewName);
    type.Method("ShowPlayerProfileView", &MainPanelController_Home::ShowPlayerProfileView);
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
    if (viewController->viewState() != ViewState::Closed) OnViewStartShowing();
}

void MainPanelController_Home::ShowPlayerProfileView() {
    if (UIViewManager* manager = UIViewManager::instance()) manager->SwitchView(playerProfileViewName);
}

void MainPanelController_Home::OnViewStartShowing() {
    GameData* data = GameDataManager::gameData();
    if (!data || !characterPreviewPanelController) return;
    const std::string characterId = data->charactersData().selectedCharacterId();
    characterPreviewPanelController->LoadEntity(characterId,
                                                GameDataExtensions::GetEquippedCharacterSkinId(characterId, true));
    if (!characterPreviewPanelController->entityModelObject()) {
        characterPreviewPanelController->LoadEntity(PlayerCharactersData::DefaultPlayerCharacterId);
    }
}

void MainPanelController_Home::OnViewClosed() {
    if (characterPreviewPanelController) characterPreviewPanelController->Unload();
}

void PlayerCurrencyPanelController::OnFirstFrame() {
    GameData* data = GameDataManager::gameData();
    if (!data) return;
    CurrencyCollection& wallet = data->playerResources().currencies();
    if (currencyField_StandardCurrency) {
        currencyField_StandardCurrency->Initialize(WalletEntry(wallet, CurrencyType::StandardCurrency));
    }
    if (currencyField_PremiumCurrency) {
        currencyField_PremiumCurrency->Initialize(WalletEntry(wallet, CurrencyType::PremiumCurrency));
    }
}

void NotificationBadge::setIsOn(bool isOn) {
    if (_isOn == isOn) return;
    _isOn = isOn;
    if (iconBadge) iconBadge->SetActive(isOn);
    (isOn ? notificationOnEvent : notificationOffEvent).Raise();
}

void NotificationBadge_ExpRewards::OnFirstFrame() {
    if (GameData* data = GameDataManager::gameData()) {
        data->playerResources().ClaimedExpRewardCountUpdatedEvent.AddUnique(
            this, &NotificationBadge_ExpRewards::UpdateActiveState);
    }
    UpdateActiveState();
}

void NotificationBadge_ExpRewards::OnDestroy() {
    if (GameData* data = GameDataManager::gameData()) {
        data->playerResources().ClaimedExpRewardCountUpdatedEvent.Remove(
            this, &NotificationBadge_ExpRewards::UpdateActiveState);
    }
}

void NotificationBadge_ExpRewards::UpdateActiveState() {
    setIsOn(GameDataManager::gameData() && GameDataExtensions::HasClaimableExpReward());
}

}  // namespace kestrelfall
