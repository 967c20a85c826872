/*
 * Drives a CharacterMotor on behalf of an entity. Each MovementStep is unpacked into the motor's
 * control flags, one motor step, and then the look lock and pushes that came with it. Pushes from
 * elsewhere come in through AddForce, SetForce and CancelForce, which raise an event first and
 * then obey canUpdateForce. The motor holds the movement state, and without one the queries return
 * neutral values and the commands do nothing.
 */
#include "entities/motion/character_movement_controller.h"

#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "entities/core/game_entity.h"
#include "entities/motion/character_motor.h"

namespace kestrelfall {

using engine::Vec3;

ENGINE_TYPE(CharacterMovementController, EntityMovementController) {
    type.Field("_motor", &CharacterMovementController::_motor);
    type.Field("canUpdateForce", &CharacterMovementController::canUpdateForce);
    type.Method("Jump", &CharacterMovementController::Jump);
    type.Method("LockLookDirection", &CharacterMovementController::LockLookDirection);
    type.Method("UnlockLookDirection", &CharacterMovementController::UnlockLookDirection);
}

CharacterMotor* CharacterMovementController::motor() const { return _motor.get(); }
Vec3 CharacterMovementController::velocity() const { return _motor ? _motor->velocity : Vec3(); }
bool CharacterMovementController::isGrounded() const { return _motor && _motor->isGrounded(); }
bool CharacterMovementController::isFalling() const { return _motor && _motor->isFalling(); }
// True when the motor counts as running, which depends on its speed and not on whether there is
// input.
bool CharacterMovementController::hasMovement() const { return _motor && _motor->isRunning(); }
float CharacterMovementController::GetSpeedMultiplier() const { return entity() ? entity()->speedMultiplier() : 1.0f; }

void CharacterMovementController::setVelocity(Vec3 velocity) {
    if (_motor) _motor->velocity = velocity;
}

void CharacterMovementController::OnCreate() {
    EntityMovementController::OnCreate();
    FindMotor();
}

void CharacterMovementController::Initialize(GameEntity& entity) {
    EntityMovementController::Initialize(entity);
    FindMotor();  // An entity may be initialised before it is first active.
    if (!_motor) return;
    // The motor calls this whenever it reads its speed multiplier, so a change on the entity takes
    // effect without another Initialize. The reference is tested on each call because the motor
    // may still hold the function after this component is gone.
    _motor->OverrideSpeedMultiplier([self = engine::Ref(this)] { return self ? self->GetSpeedMultiplier() : 1.0f; });
}

void CharacterMovementController::FindMotor() {
    // A motor that is already set wins over the lookup, which also makes repeated calls harmless.
    if (!_motor) _motor = node().Get<CharacterMotor>();
}

void CharacterMovementController::ResetControlState() {
    EntityMovementController::ResetControlState();
    if (!_motor) return;
    // Only the control flags are restored; velocity and pushes carry on.
    _motor->canControl = _motor->canRotate = true;
    _motor->isAttacking = false;
}

void CharacterMovementController::UpdateController(const MovementStep& step) {
    if (!isActiveAndEnabled() || !_motor) return;
    CharacterMotor& motor = *_motor;
    // The flags must be written before the motor steps, or the step would run with those of the
    // previous one.
    motor.canControl = step.canControl;
    motor.canRotate = step.canRotate;
    motor.isAttacking = step.isInAttackState;
    motor.UpdateController(step.movementDirection, step.lookDirection, step.deltaTime);
    // Comes after the step so that the lock has the last word over the turn the step made. A zero
    // vector means no lock.
    if (engine::LengthSquared(step.lockedLookDirection) > 0.0f) motor.LookAtDirection(step.lockedLookDirection);

    // These came with the step, so they are neither announced nor subject to `canUpdateForce`.
    if (step.triggerCancelForce) motor.CancelForce();
    // Added after the cancel, so a step that carries both drops the old planar push and keeps the
    // new one. As the motor has already moved, the push shows from the next step on.
    if (engine::LengthSquared(step.inputForce) > 0.0f) motor.AddForce(step.inputForce);
}

CharacterMovementSnapshot CharacterMovementController::GetState() const {
    // Without a motor only the position is filled in; the rest keeps its defaults.
    return _motor ? _motor->GetState() : CharacterMovementSnapshot{.position = node().position()};
}

void CharacterMovementController::SetState(const CharacterMovementSnapshot& snapshot) {
    if (_motor) _motor->SetState(snapshot);
}

void CharacterMovementController::Jump(float jumpHeight) {
    if (_motor) _motor->Jump(jumpHeight);
}

void CharacterMovementController::StopMovement() {
    if (_motor) _motor->Stop();
}

void CharacterMovementController::AddForce(Vec3 force) {
    // Raised before the check, so listeners also hear of pushes that are then refused here.
    AttemptAddForceEvent.Raise(force);
    if (canUpdateForce && _motor) _motor->AddForce(force);
}

void CharacterMovementController::SetForce(Vec3 force) {
    AttemptSetForceEvent.Raise(force);
    if (!canUpdateForce || !_motor) return;
    // Replaces the planar push only; vertical speed from earlier forces remains.
    _motor->CancelForce();
    _motor->AddForce(force);
}

void CharacterMovementController::CancelForce() {
    AttemptCancelForceEvent.Raise();
    if (canUpdateForce && _motor) _motor->CancelForce();
}

}  // namespace kestrelfall
