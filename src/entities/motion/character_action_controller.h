#pragma once

#include <string_view>
#include <vector>

#include "controls/player_input.h"
#include "engine/core/event.h"
#include "entities/motion/action_execution_info.h"
#include "entities/motion/entity_action_controller.h"

namespace kestrelfall {

class AbilityAction;

/// All that the action half of a control step depends on. Online it comes from the player's command.
struct ActionStep {
    engine::Vec3 aimingDirection;
    GameInputButtonState buttonState_Action1 = GameInputButtonState::Default;
    GameInputButtonState buttonState_Action2 = GameInputButtonState::Default;
    GameInputButtonState buttonState_Action3 = GameInputButtonState::Default;
    GameInputButtonState buttonState_Action4 = GameInputButtonState::Default;
    GameInputButtonState buttonState_DebugAction1 = GameInputButtonState::Default;
    bool canControl = true;
    bool isFirstExecution = true;  ///< False when a command is replayed after a correction.
    ActionExecutionInfo execution;
};

/// Hands each of a character's abilities its button, gives the one aim to the button that was pressed first, and
/// repeats the abilities' events so that listeners follow one object.
class CharacterActionController : public EntityActionController {
public:
    using Actions = std::vector<engine::Ref<AbilityAction>>;

    engine::Event<AbilityAction&> ActionTryExecuteEvent;
    engine::Event<AbilityAction&> ActionStartedEvent;
    engine::Event<AbilityAction&> ActionEndedEvent;

    int ultimateAbilityActionIndex = 0;
    Actions equippedActions;  ///< For buttons 1 to 4; a slot may be empty.
    Actions debugActions;     ///< The first answers the debug button.

    void Initialize(GameEntity& entity) override;
    /// May be repeated after the slots have changed.
    void InitializeActions();

    void UpdateController(const ActionStep& step);
    /// Also forgets which buttons were down.
    void CancelActions();

    bool IsUltimateAbilityAction(const AbilityAction& action) const;
    AbilityAction* GetEquippedAction(int index) const;
    /// -1 for one that is not equipped.
    int GetEquippedActionIndex(const AbilityAction& action) const;
    AbilityAction* FindAbilityWithId(std::string_view abilityId) const;

    void OnDisable() override;

private:
    /// Equipped actions first; empty slots are skipped.
    template <class Visit>
    void ForEachAction(Visit visit) const;

    void UpdateAction(AbilityAction* action, GameInputButtonState state, const ActionStep& step);
    /// Answers whether the action now holds the aim.
    bool ContendForAim(AbilityAction& action, GameInputButtonState state);

    void OnActionTryExecute(AbilityAction& action) { ActionTryExecuteEvent.Raise(action); }
    void OnActionPreStarted(AbilityAction& action);
    void OnActionStarted(AbilityAction& action) { ActionStartedEvent.Raise(action); }
    void OnActionEnded(AbilityAction& action) { ActionEndedEvent.Raise(action); }

    engine::Ref<AbilityAction> _currentAimingAction;
};

}  // namespace kestrelfall
