#pragma once

#include <string>

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace engine {
class Button;
}  // namespace engine

namespace kestrelfall {

class CurrencyField;
class EntityPreviewPanelController;
class PlayerNameEditPanelController;
class ProfileIconSelectionViewController;
class ViewController;

/// The main menu's first screen: the selected character, in its equipped skin, stands in the preview while it shows.
class MainPanelController_Home : public engine::Component {
public:
    engine::Ref<ViewController> viewController;
    engine::Ref<EntityPreviewPanelController> characterPreviewPanelController;
    std::string playerProfileViewName = "Profile";  ///< The screen that the player card leads to.

    void ShowPlayerProfileView();

    void OnFirstFrame() override;

private:
    void OnViewStartShowing();
    void OnViewClosed();
};

/// The player's own profile. The name editor and the icon picker open over it, and close with it.
class MainPanelController_PlayerProfile : public engine::Component {
public:
    engine::Ref<ViewController> viewController;
    engine::Ref<PlayerNameEditPanelController> playerNameEditPanelController;
    engine::Ref<ProfileIconSelectionViewController> profileIconSelectionViewController;
    engine::Ref<engine::Button> buttonEditPlayerName;  ///< Hidden while there is no editor to open.
    engine::Ref<engine::Button> buttonEditProfileIcon;

    void ShowPlayerNameEditPanel();
    void ShowProfileIconSelectionView();

    void OnFirstFrame() override;

private:
    void OnViewClosed();
};

/// The two wallet amounts.
class PlayerCurrencyPanelController : public engine::Component {
public:
    engine::Ref<CurrencyField> currencyField_StandardCurrency;
    engine::Ref<CurrencyField> currencyField_PremiumCurrency;

    void OnFirstFrame() override;
};

/// A mark that says something waits for the player.
class NotificationBadge : public engine::Component {
public:
    engine::Ref<engine::Node> iconBadge;
    engine::BoundEvent<> notificationOnEvent;
    engine::BoundEvent<> notificationOffEvent;

    bool isOn() const { return _isOn; }
    /// Only a change shows, hides and calls back.
    void setIsOn(bool isOn);

private:
    bool _isOn = false;
};

/// On while a level reward can be claimed.
class NotificationBadge_ExpRewards : public NotificationBadge {
public:
    void UpdateActiveState();

    void OnFirstFrame() override;
    void OnDestroy() override;
};

}  // namespace kestrelfall
