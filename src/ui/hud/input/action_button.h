#pragma once

#include <vector>

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace kestrelfall {

class AbilityAction;
class CharacterActionController;
class EnergyMeterController;
class GameCharacter;
class GameEntity;
class JoystickInputAdapter;

/// Shows one ability on its button: its icon, its charge or what the mp still pays for, and the aiming stick. The
/// press itself goes through the named input. Each display may be absent.
class ActionButton : public engine::Component {
public:
    engine::BoundEvent<> chargeMeterCompletedEvent;
    engine::BoundEvent<> mpInsufficientEvent;  ///< A press was refused for lack of mp.

    int actionIndex = 0;  ///< The ability's slot.
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> imageIcon;
    engine::Ref<engine::Node> joystickPanel;  ///< Shown only while aiming, so the joystick itself lives outside it.
    engine::Ref<JoystickInputAdapter> joystickAdapter;
    engine::Ref<engine::Node> chargeMeter;
    engine::Ref<EnergyMeterController> chargeMeterController;
    engine::Ref<engine::Node> executionCountPanel;
    engine::Ref<engine::Text> textRemainingExecutionCount;
    bool enableMpInsufficientNotification = true;

    /// With null the button is inert.
    void Initialize(AbilityAction* action);
    AbilityAction* abilityAction() const;
    bool isInteractable() const { return _isInteractable; }
    void setIsInteractable(bool isInteractable);

    void OnFrame() override;
    void OnLateFrame() override;

protected:
    virtual void ToggleActiveState(bool active);

private:
    void ToggleJoystickPanel(bool active);
    void ToggleChargeMeter(bool active);
    void ToggleExecutionCountPanel(bool active);
    void InitializeImageIcon(const AbilityAction& action);
    void OnActionTryExecute(AbilityAction& action);
    void OnUltimateChargeCompleted() { chargeMeterCompletedEvent.Raise(); }

    engine::Ref<AbilityAction> _abilityAction;
    bool _isInteractable = true;
    bool _shouldUpdateExecutionCount = false;
};

/// Binds the buttons to the abilities of the local player's character.
class ActionControlPanelController : public engine::Component {
public:
    std::vector<engine::Ref<ActionButton>> actionButtons;

    void InitializeActionButtons(const CharacterActionController& actionController);

    void OnFirstFrame() override;

private:
    void OnPlayerControlledCharacterChanged(GameEntity* entity);
    void BindIfInitialized();

    engine::Ref<GameCharacter> _playerCharacter;
};

}  // namespace kestrelfall
