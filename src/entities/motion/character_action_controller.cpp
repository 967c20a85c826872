/*
 * Feeds each control step to a character's abilities and passes their events on. Every slot gets
 * its button state, the step's circumstances and an aim, which one action at a time may hold.
 * Button changes become calls on the action, whose own events come back here to be repeated or to
 * cancel others. InitializeActions has to run before those events can arrive.
 */
#include "entities/motion/character_action_controller.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "entities/abilities/ability_action.h"

namespace kestrelfall {

using enum GameInputButtonState;

ENGINE_TYPE(CharacterActionController, EntityActionController) {
    type.Field("ultimateAbilityActionIndex", &CharacterActionController::ultimateAbilityActionIndex);
    type.Field("_equippedActions", &CharacterActionController::equippedActions);
    type.Field("_debugActions", &CharacterActionController::debugActions);
    type.Method("CancelActions", &CharacterActionController::CancelActions);
}

namespace {

using Actions = CharacterActionController::Actions;

AbilityAction* ActionAt(const Actions& actions, int index) {
    // An index out of range and an empty slot both give null, so a character may have fewer than
    // four actions.
    return index >= 0 && index < std::ssize(actions) ? actions[index].get() : nullptr;
}

int IndexOf(const Actions& actions, const AbilityAction& action) {
    // Compares addresses, not ids: two copies of one ability count as different.
    const auto found = std::ranges::find(actions, &action, &engine::Ref<AbilityAction>::get);
    return found == actions.end() ? -1 : static_cast<int>(found - actions.begin());
}

}  // namespace

template <class Visit>
void CharacterActionController::ForEachAction(Visit visit) const {
    for (const Actions* actions : {&equippedActions, &debugActions}) {
        for (const engine::Ref<AbilityAction>& action : *actions) {
            if (action) visit(*action);
        }
    }
}

void CharacterActionController::Initialize(GameEntity& entity) {
    EntityActionController::Initialize(entity);
    InitializeActions();
}

void CharacterActionController::InitializeActions() {
    ForEachAction([this](AbilityAction& action) {
        action.Initialize(*this);
        // Unique subscriptions let this method be repeated without an event arriving twice.
        action.ActionTryExecuteEvent.AddUnique(this, &CharacterActionController::OnActionTryExecute);
        action.ActionPreStartedEvent.AddUnique(this, &CharacterActionController::OnActionPreStarted);
        action.ActionStartedEvent.AddUnique(this, &CharacterActionController::OnActionStarted);
        action.ActionEndedEvent.AddUnique(this, &CharacterActionController::OnActionEnded);
    });
}

void CharacterActionController::OnDisable() {
    // CancelActions leaves the aim with its holder, so it is released here.
    _currentAimingAction = nullptr;
    CancelActions();
}

void CharacterActionController::UpdateController(const ActionStep& step) {
    if (!isActiveAndEnabled() || !step.canControl) return;
    // The order of these calls settles ties for the aim: if buttons 1 and 2 go down in the same
    // step, slot 0 gets it.
    UpdateAction(GetEquippedAction(0), step.buttonState_Action1, step);
    UpdateAction(GetEquippedAction(1), step.buttonState_Action2, step);
    UpdateAction(GetEquippedAction(2), step.buttonState_Action3, step);
    UpdateAction(GetEquippedAction(3), step.buttonState_Action4, step);
    UpdateAction(ActionAt(debugActions, 0), step.buttonState_DebugAction1, step);
}

void CharacterActionController::UpdateAction(AbilityAction* action, GameInputButtonState state,
                                             const ActionStep& step) {
    if (!action) return;
    // In a replay such an action is skipped entirely, so its remembered button state stays as it
    // was too.
    if (!step.isFirstExecution && action->executionType == AbilityActionExecutionType::FirstExecutionOnly) return;

    // The circumstances and the aim must be in place before the button calls below, which may
    // start the ability.
    action->SetExecutionInfo(step.execution);
    // An action that does not hold the aim gets a zero direction.
    action->UpdateAimingDirection(ContendForAim(*action, state) ? step.aimingDirection : engine::Vec3());

    // Down and Up count once, when the state changes, while Hold calls the action in every step.
    // For Down, Down, Hold, Hold, Up that makes one down call, two pressed calls and one up call.
    const bool isNew = state != action->previousInputButtonState;
    if (state == Down && isNew) action->OnActionButtonDown();
    if (state == Hold) action->OnActionButtonPressed();
    if (state == Up && isNew) action->OnActionButtonUp();
    action->previousInputButtonState = state;
}

bool CharacterActionController::ContendForAim(AbilityAction& action, GameInputButtonState state) {
    if (state != Default && !_currentAimingAction) _currentAimingAction = action;
    // The aim is kept through Up and let go only at Default, so the release call still sees the
    // direction.
    if (state == Default && _currentAimingAction == &action) _currentAimingAction = nullptr;
    return _currentAimingAction == &action;
}

void CharacterActionController::CancelActions() {
    ForEachAction([](AbilityAction& action) {
        action.Cancel();
        // With the memory cleared, a Down in the next step counts as a new press.
        action.previousInputButtonState = Default;
    });
}

void CharacterActionController::OnActionPreStarted(AbilityAction& action) {
    ForEachAction([&](AbilityAction& other) {
        // The running action lists what may cancel it. If A lists B, starting B cancels A, but
        // starting A leaves B running unless B lists A.
        if (&other != &action && other.isStarted() && IndexOf(other.cancellableActions, action) >= 0) other.Cancel();
    });
}

bool CharacterActionController::IsUltimateAbilityAction(const AbilityAction& action) const {
    return GetEquippedActionIndex(action) == ultimateAbilityActionIndex;
}

AbilityAction* CharacterActionController::GetEquippedAction(int index) const {
    return ActionAt(equippedActions, index);
}

int CharacterActionController::GetEquippedActionIndex(const AbilityAction& action) const {
    return IndexOf(equippedActions, action);
}

AbilityAction* CharacterActionController::FindAbilityWithId(std::string_view abilityId) const {
    AbilityAction* found = nullptr;
    ForEachAction([&](AbilityAction& action) {
        // The visit cannot be stopped early, so this check keeps the first match, with equipped
        // actions ahead of debug ones.
        if (!found && action.id == abilityId) found = &action;
    });
    return found;
}

}  // namespace kestrelfall
