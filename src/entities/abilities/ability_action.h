#pragma once

#include <string>
#include <vector>

#include "content/stats/ability_definition.h"
#include "controls/player_input.h"
#include "engine/core/enum.h"
#include "engine/core/event.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"
#include "entities/motion/action_execution_info.h"

namespace kestrelfall {

class AbilityAnimator;
class CharacterActionController;
class CharacterMovementController;
class EntityTargetingController;
class GameCharacter;
class GameEntity;
struct AimPointInfo;

enum class AbilityActionExecutionType {
    FirstExecutionOnly,   ///< Left out when a control step is replayed after a network correction.
    ContinuousExecution,  ///< Hears replays too, as whatever moves the motor must.
};
ENGINE_ENUM(AbilityActionExecutionType, FirstExecutionOnly, ContinuousExecution)

/// One ability of a character. This base owns the gates (mp and ultimate charge; there are no cooldowns), the costs,
/// the locks and the aim; a variant says what `Execute` does and how long it lasts.
///
/// An action is idle, started (waiting for its animation, say) or started and executing.
class AbilityAction : public engine::Component {
public:
    engine::Event<AbilityAction&> ActionTryExecuteEvent;  ///< Before the check, so also for a refusal.
    engine::Event<AbilityAction&> ActionPreStartedEvent;
    engine::Event<AbilityAction&> ActionStartedEvent;
    engine::Event<AbilityAction&> ActionEndedEvent;  ///< Also after a cancel.
    engine::Event<AbilityAction&> ActionCancelledEvent;

    std::string id;  ///< That of its definition, and how animation events find it.
    AbilityActionExecutionType executionType = AbilityActionExecutionType::FirstExecutionOnly;
    engine::Ref<AbilityAnimator> abilityAnimator;
    bool isAimable = false;  ///< The button is dragged to aim, and acts on release.
    bool invulnerableWhenStarted = false;
    bool disableActionWhenStarted = false;
    bool disableMovementWhenStarted = false;
    bool disableRotationWhenStarted = false;
    bool disableRotationWhenStartedWithAiming = false;
    bool disableUltimateChargeWhenStarted = false;
    bool resetRegenHpOnStarted = true;
    bool resetRegenMpOnStarted = true;
    std::vector<engine::Ref<AbilityAction>> cancellableActions;  ///< Those whose start cancels this one.
    // The definition overwrites these two.
    AbilityActionStats stats;
    float desiredRangeToUse = 0.0f;  ///< For bots.

    // Found by `Initialize`; each may be absent.
    engine::Ref<AbilityDefinition> abilityDefinition;
    engine::Ref<GameEntity> entity;
    engine::Ref<GameCharacter> character;
    engine::Ref<CharacterActionController> actionController;
    engine::Ref<CharacterMovementController> movementController;
    engine::Ref<EntityTargetingController> targetingController;

    /// Kept by the action controller.
    GameInputButtonState previousInputButtonState = GameInputButtonState::Default;

    // For the action controller, in the order of a control step.

    virtual void Initialize(CharacterActionController& controller);
    void SetExecutionInfo(const ActionExecutionInfo& info) { _execution = info; }
    void UpdateAimingDirection(engine::Vec3 direction);
    /// Unless a variant says otherwise, an action is tried on the press, or on the release if it is aimable.
    virtual void OnActionButtonDown();
    virtual void OnActionButtonPressed() {}
    virtual void OnActionButtonUp();

    // Running

    bool TryExecute();
    virtual bool CanExecute() const;
    /// False for an ultimate that is not charged.
    virtual bool IsInteractable() const;
    bool HasSufficientMpToExecute() const;
    /// Without any check.
    virtual void Execute() = 0;
    virtual void Cancel();
    bool isStarted() const { return _isStarted; }
    bool isExecuting() const { return _isExecuting; }
    /// For animation events. The lock goes at the latest when the action ends.
    void ToggleMovementLock(bool isLocked);

    /// These change no state: they are how an onlooker's copy shows a toggle.
    void InvokeActionStartedEvent() { ActionStartedEvent.Raise(*this); }
    void InvokeActionEndedEvent() { ActionEndedEvent.Raise(*this); }

    // Aim

    engine::Vec3 currentAimingDirection() const { return _currentAimingDirection; }
    /// At a release, the aim that the player let go with.
    engine::Vec3 previousAimingDirection() const { return _previousAimingDirection; }
    bool isAimingCurrently() const { return engine::LengthSquared(_currentAimingDirection) > 0.0f; }
    bool isAimingPreviously() const { return engine::LengthSquared(_previousAimingDirection) > 0.0f; }
    /// The player aimed during this press and then dragged back to the centre.
    bool isAimingCancelled() const { return _isAimingBefore && !isAimingPreviously() && !isAimingCurrently(); }
    void CancelAiming();
    /// The automatic target; null while the player aims by hand.
    virtual engine::Node* GetCurrentTarget() const;
    virtual AimPointInfo CalculateAimPoint() const;

    // For the HUD

    bool isUltimate() const;
    /// 0 unless it is the ultimate.
    float ultimateChargeRatio() const;
    /// How often the character's live mp pays for it; 0 for a free action.
    int remainingExecutionCount() const;

    const ActionExecutionInfo& execution() const { return _execution; }
    int currentFrame() const;
    float currentTime() const;

protected:
    void SetActionAsStarted(bool isExecutingNow);
    void SetActionAsEnded();

    virtual void OnAbilityDefinitionLoaded();
    virtual void OnActionStarted();
    virtual void OnActionCancelled();
    virtual void OnActionEnded();
    /// At the start, and then each frame while started.
    virtual void UpdateAction();
    /// Asked until the action executes; false cancels it.
    virtual bool CheckWillExecute() const { return true; }
    /// The first true begins the executing phase, and the next false ends the action.
    virtual bool CheckIsExecuting() const = 0;

    /// Forgets the aim of the press before.
    void BeginPress() { _isAimingBefore = false; }
    /// The character's node.
    engine::Node& body() const;
    /// From the character to a node, on the level.
    engine::Vec3 LevelDirectionTo(const engine::Node& target) const;

private:
    engine::Routine UpdateActionCoroutine();
    /// False once the mp has run out.
    bool PayUpkeep();
    void LockMovement(CharacterMovementController& movement);
    void UnlockMovement(CharacterMovementController& movement);

    ActionExecutionInfo _execution;
    engine::RoutineHandle _updateActionCoroutine;
    engine::Vec3 _currentAimingDirection{};
    engine::Vec3 _previousAimingDirection{};
    bool _isAimingBefore = false;
    bool _isMovementLocked = false;
    bool _isStarted = false;
    bool _isExecuting = false;
};

}  // namespace kestrelfall
