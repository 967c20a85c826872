/*
 * Carries an ability through its life. A press or release leads to TryExecute, whose gates judge
 * the execution info of the control step, and then to the variant's Execute. Once
 * SetActionAsStarted has run, a coroutine calls UpdateAction in each frame until the action ends
 * or is cancelled. OnActionEnded undoes the locks of OnActionStarted by reading the same flags, so
 * these must not change while an action is started.
 */
#include "entities/abilities/ability_action.h"

#include <algorithm>

#include "content/resources/entity_definition.h"
#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "entities/abilities/ability_animator.h"
#include "entities/core/game_character.h"
#include "entities/motion/aiming_controller.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/character_movement_controller.h"
#include "entities/motion/entity_targeting_controller.h"
#include "entities/presentation/entity_animation_controller.h"

namespace kestrelfall {

using engine::Clock;
using engine::Vec3;

ENGINE_TYPE(AbilityAction, engine::Component) {
    type.Field("id", &AbilityAction::id);
    type.Field("executionType", &AbilityAction::executionType);
    type.Field("abilityAnimator", &AbilityAction::abilityAnimator);
    type.Field("isAimable", &AbilityAction::isAimable);
    type.Field("invulnerableWhenStarted", &AbilityAction::invulnerableWhenStarted);
    type.Field("disableActionWhenStarted", &AbilityAction::disableActionWhenStarted);
    type.Field("disableMovementWhenStarted", &AbilityAction::disableMovementWhenStarted);
    type.Field("disableRotationWhenStarted", &AbilityAction::disableRotationWhenStarted);
    type.Field("disableRotationWhenStartedWithAiming", &AbilityAction::disableRotationWhenStartedWithAiming);
    type.Field("disableUltimateChargeWhenStarted", &AbilityAction::disableUltimateChargeWhenStarted);
    type.Field("resetRegenHpOnStarted", &AbilityAction::resetRegenHpOnStarted);
    type.Field("resetRegenMpOnStarted", &AbilityAction::resetRegenMpOnStarted);
    type.Field("stats", &AbilityAction::stats);
    type.Field("cancellableActions", &AbilityAction::cancellableActions);
    type.Field("desiredRangeToUse", &AbilityAction::desiredRangeToUse);

    type.Method("TryExecute", &AbilityAction::TryExecute);
    type.Method("Cancel", &AbilityAction::Cancel);
    type.Method("ToggleMovementLock", &AbilityAction::ToggleMovementLock);
}

void AbilityAction::Initialize(CharacterActionController& controller) {
    actionController = controller;
    entity = controller.entity();
    // Everything below hangs on the entity; without one the other references stay as they are.
    if (!entity) return;
    movementController = entity->movementController.As<CharacterMovementController>();
    character = entity.As<GameCharacter>();
    if (character) targetingController = character->targetingController;

    if (entity->definition) {
        abilityDefinition = entity->definition->GetAbilityDefinition(id);
        OnAbilityDefinitionLoaded();
    }
    auto* animation = entity->animationController.As<CharacterAnimationController>();
    if (abilityAnimator && animation) abilityAnimator->Initialize(*animation);
}

void AbilityAction::OnAbilityDefinitionLoaded() {
    if (!abilityDefinition) return;
    // Replaces the values read with the component, so those only count where no definition is
    // found.
    stats = abilityDefinition->stats;
    desiredRangeToUse = abilityDefinition->desiredRangeToUse;
}

// Button and aim

void AbilityAction::OnActionButtonDown() {
    // Otherwise an aim cancelled in the last press would still make CanExecute refuse this one.
    BeginPress();
    if (!isAimable) TryExecute();
}

void AbilityAction::OnActionButtonUp() {
    if (isAimable) TryExecute();
}

void AbilityAction::UpdateAimingDirection(Vec3 direction) {
    // Keeps one step of history, which tells a release from a cancel. After an aim of (1, 0, 0), a
    // first zero leaves (1, 0, 0) as the previous aim, and the action may still fire with it. A
    // second zero clears that too, and isAimingCancelled() becomes true.
    _previousAimingDirection = std::exchange(_currentAimingDirection, direction);
    if (isAimingCurrently()) _isAimingBefore = true;
}

void AbilityAction::CancelAiming() {
    _isAimingBefore = false;
    _currentAimingDirection = {};
    _previousAimingDirection = {};
}

engine::Node* AbilityAction::GetCurrentTarget() const {
    return targetingController && !isAimingPreviously() ? targetingController->currentTarget() : nullptr;
}

AimPointInfo AbilityAction::CalculateAimPoint() const { return {}; }

Vec3 AbilityAction::LevelDirectionTo(const engine::Node& target) const {
    return engine::Flattened(target.position() - body().position());
}

// Falls back on the action's own node while there is no entity.
engine::Node& AbilityAction::body() const { return entity ? entity->node() : node(); }

// Gates

bool AbilityAction::TryExecute() {
    ActionTryExecuteEvent.Raise(*this);
    if (!CanExecute()) return false;
    Execute();
    return true;
}

bool AbilityAction::CanExecute() const {
    return !isAimingCancelled() && IsInteractable() && HasSufficientMpToExecute();
}

bool AbilityAction::IsInteractable() const { return _execution.isUltimateChargeCompletedOnExecution || !isUltimate(); }

bool AbilityAction::HasSufficientMpToExecute() const {
    // Compares the mp recorded for this control step, not the character's live mp. With a cost of
    // 20 and a requirement of 50 it takes 50 to begin, though only 20 are spent.
    return _execution.executionMp >= std::max(stats.mpCost, stats.mpRequired);
}

bool AbilityAction::isUltimate() const { return actionController && actionController->IsUltimateAbilityAction(*this); }

float AbilityAction::ultimateChargeRatio() const {
    return character && isUltimate() ? character->ultimateChargeRatio() : 0.0f;
}

int AbilityAction::remainingExecutionCount() const {
    const float price = std::max(stats.mpCost, stats.mpRequired);
    // With 120 mp and a price of 50 this gives 2. The check on the price also keeps a free action
    // from dividing by zero.
    return character && price > 0.0f ? engine::FloorToInt(character->mp() / price) : 0;
}

int AbilityAction::currentFrame() const {
    // A control step may bring its own frame and time; the engine's clock serves when it does not.
    return _execution.currentFrameGetter ? _execution.currentFrameGetter() : Clock::frame();
}

float AbilityAction::currentTime() const {
    return _execution.currentTimeGetter ? _execution.currentTimeGetter() : Clock::time();
}

// Starting

void AbilityAction::SetActionAsStarted(bool isExecutingNow) {
    ActionPreStartedEvent.Raise(*this);
    // Set before the hook and the started event, so that both already see the action as started.
    _isStarted = true;
    if (isExecutingNow) _isExecuting = true;
    OnActionStarted();
    ActionStartedEvent.Raise(*this);
    // An action started again while it runs must not keep two coroutines, or it would pay its
    // upkeep twice a frame. If a handler of the event above has cancelled the action, the new
    // coroutine finds it stopped and does nothing.
    _updateActionCoroutine.Stop();
    _updateActionCoroutine = Start(UpdateActionCoroutine());
}

void AbilityAction::OnActionStarted() {
    if (character) {
        if (disableUltimateChargeWhenStarted) character->disableUltimateCharge = true;
        // Spent once, at the start, and not given back by a cancel.
        if (stats.mpCost > 0.0f) character->SubstractMp(stats.mpCost);
        if (isUltimate()) character->OnUltimateUnleashed();
    }
    if (invulnerableWhenStarted && entity) entity->isInvulnerable = true;
    if (disableActionWhenStarted && actionController) actionController->canControl = false;
    if (movementController) LockMovement(*movementController);
    if (resetRegenHpOnStarted && entity) entity->ResetRegenHp();
    if (resetRegenMpOnStarted && character) character->ResetRegenMp();
}

void AbilityAction::LockMovement(CharacterMovementController& movement) {
    const bool locksRotation =
        disableRotationWhenStarted || (disableRotationWhenStartedWithAiming && isAimingPreviously());
    if (disableMovementWhenStarted) movement.canControl = false;
    if (locksRotation) movement.canRotate = false;
    // Even a lock on movement alone fixes the look direction. The previous aim is used because the
    // current one is already zero when the button is released.
    if (locksRotation || disableMovementWhenStarted) movement.LockLookDirection(_previousAimingDirection);
}

void AbilityAction::ToggleMovementLock(bool isLocked) {
    // Remembered so that UnlockMovement gives control back even if disableMovementWhenStarted is
    // off.
    _isMovementLocked = isLocked;
    if (movementController) movementController->canControl = !isLocked;
}

// Running

engine::Routine AbilityAction::UpdateActionCoroutine() {
    // The first update runs at once, without waiting a frame.
    UpdateAction();
    while (_isStarted) {
        co_await engine::NextFrame();
        UpdateAction();
    }
}

void AbilityAction::UpdateAction() {
    // The action may have ended while the coroutine waited for the frame.
    if (!_isStarted) return;
    // Upkeep comes first, so an action that can't pay is cancelled whatever its phase. If
    // CheckIsExecuting then answers false, true, true, false in successive updates, the action
    // waits, begins to execute, goes on and ends with the fourth.
    if (!PayUpkeep()) {
        Cancel();
    } else if (_isExecuting) {
        if (!CheckIsExecuting()) SetActionAsEnded();
    } else if (!CheckWillExecute()) {
        Cancel();
    } else {
        _isExecuting = CheckIsExecuting();
    }
}

bool AbilityAction::PayUpkeep() {
    if (stats.mpConsumptionRate <= 0.0f || !character) return true;
    // A rate of 30 takes 0.6 mp in a frame of 0.02 seconds, while waiting as well as while
    // executing. Ending at exactly zero counts as run out.
    character->SubstractMp(Clock::deltaTime() * stats.mpConsumptionRate);
    return character->mp() > 0.0f;
}

// Ending

void AbilityAction::Cancel() {
    // An idle action has nothing to end: only its aim is dropped, and no event is raised.
    if (!_isStarted) {
        CancelAiming();
        return;
    }
    // Listeners hear of the cancel before the end, while isStarted() is still true.
    OnActionCancelled();
    SetActionAsEnded();
}

void AbilityAction::OnActionCancelled() { ActionCancelledEvent.Raise(*this); }

void AbilityAction::SetActionAsEnded() {
    // Cleared first, so that the hook and the handlers below see an idle action.
    _isStarted = false;
    _isExecuting = false;
    _updateActionCoroutine.Stop();             // Before the event, whose handlers may start the action again.
    if (!isAimingCurrently()) CancelAiming();  // An aim that is still held belongs to the next shot.
    OnActionEnded();
    ActionEndedEvent.Raise(*this);
}

void AbilityAction::OnActionEnded() {
    if (disableUltimateChargeWhenStarted && character) character->disableUltimateCharge = false;
    if (invulnerableWhenStarted && entity) entity->isInvulnerable = false;
    if (disableActionWhenStarted && actionController) actionController->canControl = true;
    if (movementController) UnlockMovement(*movementController);
}

void AbilityAction::UnlockMovement(CharacterMovementController& movement) {
    // The exchange stands on the left so that it always runs; after the `||` it would be skipped
    // when the flag is set, and the remembered lock would last into the next use.
    const bool lockedMovement = std::exchange(_isMovementLocked, false) || disableMovementWhenStarted;
    // Does not ask whether the action was aimed, as LockMovement does: SetActionAsEnded may
    // already have cleared the aim by now. Rotation is therefore freed in either case.
    const bool lockedRotation = disableRotationWhenStarted || disableRotationWhenStartedWithAiming;
    if (lockedMovement) movement.canControl = true;
    if (lockedRotation) movement.canRotate = true;
    if (lockedMovement || lockedRotation) movement.UnlockLookDirection();
}

}  // namespace kestrelfall
