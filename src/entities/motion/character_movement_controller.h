#pragma once

#include "engine/core/event.h"
#include "entities/motion/character_movement_snapshot.h"
#include "entities/motion/entity_movement_controller.h"

namespace kestrelfall {

class CharacterMotor;

/// All that the movement half of a control step depends on. Online it comes from the player's command.
struct MovementStep {
    engine::Vec3 movementDirection;
    engine::Vec3 lookDirection;
    engine::Vec3 lockedLookDirection;  ///< Unless zero, the body ends the step facing it.
    engine::Vec3 inputForce;           ///< Acts from the next step on.
    bool triggerCancelForce = false;   ///< Carried out before `inputForce` is added.
    bool canControl = true;
    bool canRotate = true;
    bool isInAttackState = false;
    float deltaTime = 0.0f;
};

/// Drives a character's motor. A force is announced first, and applied only where `canUpdateForce` allows: on a peer
/// that does not control the character it travels to the one that does, and comes back in a command.
class CharacterMovementController : public EntityMovementController {
public:
    engine::Event<engine::Vec3> AttemptAddForceEvent;
    engine::Event<engine::Vec3> AttemptSetForceEvent;
    engine::Event<> AttemptCancelForceEvent;

    bool canUpdateForce = true;
    bool isInAttackState = false;  ///< Slows acceleration and turning.

    CharacterMotor* motor() const;

    /// Zero while there is no lock.
    engine::Vec3 lockedLookDirection() const { return _lockedLookDirection; }
    void LockLookDirection(engine::Vec3 direction) { _lockedLookDirection = direction; }
    void UnlockLookDirection() { _lockedLookDirection = {}; }

    void UpdateController(const MovementStep& step);
    CharacterMovementSnapshot GetState() const;
    void SetState(const CharacterMovementSnapshot& snapshot);

    void Jump(float jumpHeight);
    float GetSpeedMultiplier() const;

    engine::Vec3 velocity() const override;
    void setVelocity(engine::Vec3 velocity) override;
    bool isGrounded() const override;
    bool isFalling() const override;
    bool hasMovement() const override;

    void Initialize(GameEntity& entity) override;
    void ResetControlState() override;
    void StopMovement() override;
    void AddForce(engine::Vec3 force) override;
    void SetForce(engine::Vec3 force) override;
    void CancelForce() override;

    void OnCreate() override;
    void OnEnable() override { StopMovement(); }
    void OnDisable() override { StopMovement(); }

private:
    ENGINE_FRIEND(CharacterMovementController);

    void FindMotor();

    engine::Ref<CharacterMotor> _motor;
    engine::Vec3 _lockedLookDirection;
};

}  // namespace kestrelfall
