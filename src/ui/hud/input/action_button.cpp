/*
 * Keeps the on-screen ability buttons in step with the abilities of the character that the player
 * controls. The panel controller follows that character, waits until it is initialized and hands
 * each button the action equipped in its slot. From then on a button polls its action every frame
 * for interactability and aiming, and refreshes the remaining count late in the frame. Refused
 * tries and a completed ultimate charge arrive as events instead, which Initialize must detach
 * from the former action before it binds the next.
 */
#include "ui/hud/input/action_button.h"

#include "content/resources/entity_definition.h"
#include "content/resources/game_ui_resources.h"
#include "controls/input_adapters.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "entities/abilities/ability_action.h"
#include "entities/core/game_character.h"
#include "entities/motion/character_action_controller.h"
#include "ui/hud/hud_gates.h"
#include "ui/hud/meter_binding.h"

namespace kestrelfall {

ENGINE_TYPE(ActionButton, engine::Component) {
    type.Field("actionIndex", &ActionButton::actionIndex);
    type.Field("button", &ActionButton::button);
    type.Field("imageIcon", &ActionButton::imageIcon);
    type.Field("joystickPanel", &ActionButton::joystickPanel);
    type.Field("joystickAdapter", &ActionButton::joystickAdapter);
    type.Field("chargeMeter", &ActionButton::chargeMeter);
    type.Field("chargeMeterController", &ActionButton::chargeMeterController);
    type.Field("executionCountPanel", &ActionButton::executionCountPanel);
    type.Field("textRemainingExecutionCount", &ActionButton::textRemainingExecutionCount);
    type.Field("enableMpInsufficientNotification", &ActionButton::enableMpInsufficientNotification);
    type.Field("chargeMeterCompletedEvent", &ActionButton::chargeMeterCompletedEvent);
    type.Field("mpInsufficientEvent", &ActionButton::mpInsufficientEvent);
}

AbilityAction* ActionButton::abilityAction() const { return _abilityAction.get(); }

void ActionButton::Initialize(AbilityAction* action) {
    // Detaching comes first even if the same action is passed again, as happens when a character
    // is bound twice. Otherwise each rebinding would add one more handler, and one try would be
    // reported several times.
    if (AbilityAction* former = std::exchange(_abilityAction, action).get()) {
        former->ActionTryExecuteEvent.Remove(this, &ActionButton::OnActionTryExecute);
        if (former->character)
            former->character->UltimateChargeCompletedEvent.Remove(this, &ActionButton::OnUltimateChargeCompleted);
    }
    if (!action) return;

    action->ActionTryExecuteEvent.Add(this, &ActionButton::OnActionTryExecute);
    // Called directly, because setIsInteractable returns early when the flag does not change. A
    // new ability on a button that is already interactable would otherwise keep the joystick setup
    // of the former one.
    ToggleActiveState(_isInteractable);
    ToggleChargeMeter(action->isUltimate());
    const bool needsMp = action->stats.mpCost > 0.0f || action->stats.mpRequired > 0.0f;
    // An ultimate shows its charge in place of a count, even if it costs mp. A cost of 20 on an
    // ordinary ability shows the count, and an ability with neither cost nor requirement shows
    // none.
    ToggleExecutionCountPanel(needsMp && !action->isUltimate());
    InitializeImageIcon(*action);
}

void ActionButton::setIsInteractable(bool isInteractable) {
    // Polled every frame, so the joystick and the button are touched on a change alone.
    if (std::exchange(_isInteractable, isInteractable) == isInteractable) return;
    ToggleActiveState(isInteractable);
    if (button) button->interactable = isInteractable;
}

void ActionButton::OnFrame() {
    if (!_abilityAction) return;
    setIsInteractable(_abilityAction->IsInteractable());
    // Runs after the flag is refreshed. On a button that has just become unusable, the panel was
    // hidden by the toggle and must not be shown again here.
    if (_isInteractable && joystickPanel) joystickPanel->SetActive(_abilityAction->isAimingCurrently());
}

void ActionButton::OnLateFrame() {
    // The ability is tested as well as the flag, since Initialize with null returns before it
    // resets the flag.
    if (_shouldUpdateExecutionCount && _abilityAction && textRemainingExecutionCount)
        textRemainingExecutionCount->setText(std::to_string(_abilityAction->remainingExecutionCount()));
}

void ActionButton::ToggleActiveState(bool active) {
    ToggleJoystickPanel(active && _abilityAction && _abilityAction->isAimable);
}

void ActionButton::ToggleJoystickPanel(bool active) {
    // Reading the ability without a null check relies on ToggleActiveState, which passes true only
    // when there is one.
    if (joystickPanel) joystickPanel->SetActive(active && _abilityAction->isAimingCurrently());
    // The adapter stays enabled for as long as an aimable ability can be used, while the panel
    // waits for the aiming itself.
    if (joystickAdapter) joystickAdapter->setEnabled(active);
}

void ActionButton::ToggleChargeMeter(bool active) {
    if (chargeMeter) chargeMeter->SetActive(active);
    if (!active) return;
    if (chargeMeterController)
        chargeMeterController->Initialize(MeterSource(*_abilityAction, &AbilityAction::ultimateChargeRatio));
    // This subscription is undone in Initialize through the former action's character, so the two
    // places must change together.
    if (GameCharacter* character = _abilityAction->character.get())
        character->UltimateChargeCompletedEvent.Add(this, &ActionButton::OnUltimateChargeCompleted);
}

void ActionButton::ToggleExecutionCountPanel(bool active) {
    _shouldUpdateExecutionCount = active;
    if (executionCountPanel) executionCountPanel->SetActive(active);
}

void ActionButton::InitializeImageIcon(const AbilityAction& action) {
    if (!imageIcon || !action.character || !action.character->definition) return;
    // When no icon is found, the sprite that the image already has stays.
    if (auto* icon = GameUIResources::LoadEntityAbilityInGameIcon(action.character->definition->entityId, action.id))
        imageIcon->sprite = icon;
}

void ActionButton::OnActionTryExecute(AbilityAction& action) {
    // The event tells of a try, not of its outcome, so the mp is checked here; a try with enough
    // mp raises nothing.
    if (enableMpInsufficientNotification && !action.HasSufficientMpToExecute()) mpInsufficientEvent.Raise();
}

ENGINE_TYPE(ActionControlPanelController, engine::Component) {
    type.Field("actionButtons", &ActionControlPanelController::actionButtons);
}

void ActionControlPanelController::OnFirstFrame() {
    hud::FollowControlledCharacter(this, &ActionControlPanelController::OnPlayerControlledCharacterChanged);
}

void ActionControlPanelController::OnPlayerControlledCharacterChanged(GameEntity* entity) {
    // The cast also gives null for an entity that is not a character. In that case the buttons
    // keep their last binding.
    _playerCharacter = dynamic_cast<GameCharacter*>(entity);
    if (!_playerCharacter) return;
    // The same character can be taken over again, and a unique handler keeps it from binding the
    // buttons twice per event. The direct call afterwards covers a character that was initialized
    // before this handler was added.
    _playerCharacter->InitializedEvent.AddUnique(this, &ActionControlPanelController::BindIfInitialized);
    BindIfInitialized();
}

void ActionControlPanelController::BindIfInitialized() {
    // Looks at the current character whoever raised the event, so a late event from an earlier one
    // cannot bring its abilities back.
    if (_playerCharacter && _playerCharacter->isInitialized() && _playerCharacter->actionController)
        InitializeActionButtons(*_playerCharacter->actionController);
}

void ActionControlPanelController::InitializeActionButtons(const CharacterActionController& actionController) {
    for (const engine::Ref<ActionButton>& button : actionButtons) {
        // The slot comes from the button's own index, not from its place in the list. A null
        // action leaves the button without an ability.
        if (button) button->Initialize(actionController.GetEquippedAction(button->actionIndex));
    }
}

}  // namespace kestrelfall
