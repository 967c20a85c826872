/*
 * Publishes the motor's settings, part of its switches and its commands to the engine's type
 * registry under string names. Fields are bound as plain member pointers, so no setter or range
 * check of the motor stands between a registered value and the step that uses it. The live
 * velocity and external force are not in the list, nor are canControl, canRotate and isAttacking,
 * which the movement controller rewrites with each step. Stepping, snapshots and events are also
 * reached only through the C++ class.
 */
#include "engine/core/registry.h"
#include "engine/physics/capsule_mover.h"
#include "entities/motion/character_motor.h"

namespace kestrelfall {

// The string is the registered name and the pointer is the member behind it. Renaming a member
// does not change its string, so the two have to be kept in step by hand.
ENGINE_TYPE(CharacterMotor, engine::Component) {
    // The motor's header only forward-declares CapsuleMover; the include above supplies the full
    // type.
    type.Field("mover", &CharacterMotor::mover);
    // A divisor for added forces, so it must not be zero.
    type.Field("mass", &CharacterMotor::mass);
    type.Field("radius", &CharacterMotor::radius);
    // Works together with planarDrag: the defaults settle at 55 / 10 = 5.5 units per second, well
    // under maxPlanarSpeed. Raising the maximum alone therefore does not make the character run
    // faster.
    type.Field("planarAccel", &CharacterMotor::planarAccel);
    type.Field("planarAccelMultiplierInAir", &CharacterMotor::planarAccelMultiplierInAir);
    type.Field("planarAccelMultiplierWhilePushingObject", &CharacterMotor::planarAccelMultiplierWhilePushingObject);
    type.Field("planarAccelMultiplierWhileAttacking", &CharacterMotor::planarAccelMultiplierWhileAttacking);
    type.Field("maxPlanarSpeed", &CharacterMotor::maxPlanarSpeed);
    type.Field("reactivityPercent", &CharacterMotor::reactivityPercent);
    // Compared with the squared speed, so the default of 3 is passed at about 1.73 units per
    // second, not at 3.
    type.Field("minPlanarSpeedForRunning", &CharacterMotor::minPlanarSpeedForRunning);
    type.Field("planarDrag", &CharacterMotor::planarDrag);
    type.Field("maxVerticalSpeed", &CharacterMotor::maxVerticalSpeed);
    type.Field("gravityScale", &CharacterMotor::gravityScale);
    type.Field("faceRotationSpeed", &CharacterMotor::faceRotationSpeed);
    type.Field("faceRotationSpeedMultiplierWhileAttacking", &CharacterMotor::faceRotationSpeedMultiplierWhileAttacking);
    type.Field("forceSyncLookDirectionWithMovement", &CharacterMotor::forceSyncLookDirectionWithMovement);
    type.Field("groundCheckLayers", &CharacterMotor::groundCheckLayers);
    type.Field("groundCheckWithSphereCast", &CharacterMotor::groundCheckWithSphereCast);
    type.Field("groundCheckOffset", &CharacterMotor::groundCheckOffset);
    type.Field("groundCheckRadius", &CharacterMotor::groundCheckRadius);
    // Has to stay larger than groundedDistance. With the defaults, ground 0.3 away is found by the
    // probe but not stood on, which lets the motor know how far off the ground is while still in
    // the air.
    type.Field("groundCheckDistance", &CharacterMotor::groundCheckDistance);
    type.Field("groundedDistance", &CharacterMotor::groundedDistance);
    type.Field("hoppableObjectLayers", &CharacterMotor::hoppableObjectLayers);
    type.Field("platformHopHeight", &CharacterMotor::platformHopHeight);
    type.Field("minPlatformHeightForHopping", &CharacterMotor::minPlatformHeightForHopping);
    // Keep this below platformHopHeight: the defaults hop 1.2 high onto ledges of at most 1.0,
    // which leaves 0.2 to clear the rim.
    type.Field("maxPlatformHeightForHopping", &CharacterMotor::maxPlatformHeightForHopping);
    type.Field("maxHopDirectionDot", &CharacterMotor::maxHopDirectionDot);
    type.Field("disablePlatformHopObjectTags", &CharacterMotor::disablePlatformHopObjectTags);
    type.Field("platformLeapHeight", &CharacterMotor::platformLeapHeight);
    type.Field("platformLeapForce", &CharacterMotor::platformLeapForce);
    type.Field("dashLeapHeightMultiplier", &CharacterMotor::dashLeapHeightMultiplier);
    type.Field("minRunElapsedTimeToLeap", &CharacterMotor::minRunElapsedTimeToLeap);
    type.Field("minPlatformHeightToLeap", &CharacterMotor::minPlatformHeightToLeap);
    type.Field("platformHeightCheckDistance", &CharacterMotor::platformHeightCheckDistance);
    type.Field("disablePlatformLeapObjectTags", &CharacterMotor::disablePlatformLeapObjectTags);
    type.Field("dashForce", &CharacterMotor::dashForce);
    type.Field("dashAccel", &CharacterMotor::dashAccel);
    type.Field("dashDuration", &CharacterMotor::dashDuration);
    type.Field("hoverJumpHeight", &CharacterMotor::hoverJumpHeight);
    type.Field("hoverDuration", &CharacterMotor::hoverDuration);
    type.Field("lockMovementDirection", &CharacterMotor::lockMovementDirection);
    type.Field("allowedMovementDirection", &CharacterMotor::allowedMovementDirection);
    // Between unit vectors a dot of 0.7 is an angle of about 45 degrees.
    type.Field("minDotToAllowedMovementDirection", &CharacterMotor::minDotToAllowedMovementDirection);
    type.Field("maxExternalForce", &CharacterMotor::maxExternalForce);
    type.Field("externalForceMultiplier", &CharacterMotor::externalForceMultiplier);
    type.Field("externalForceMultiplierOnGrounded", &CharacterMotor::externalForceMultiplierOnGrounded);
    type.Field("externalForceDrag", &CharacterMotor::externalForceDrag);
    type.Field("externalForceDragOnGrounded", &CharacterMotor::externalForceDragOnGrounded);
    type.Field("minFallingHeight", &CharacterMotor::minFallingHeight);
    type.Field("shouldProcessInput", &CharacterMotor::shouldProcessInput);
    type.Field("canJump", &CharacterMotor::canJump);
    type.Field("canMove", &CharacterMotor::canMove);
    type.Field("updateMover", &CharacterMotor::updateMover);
    type.Field("applyGravity", &CharacterMotor::applyGravity);
    type.Field("checkGrounded", &CharacterMotor::checkGrounded);
    type.Field("enablePlatformHop", &CharacterMotor::enablePlatformHop);

    type.Method("AddForce", &CharacterMotor::AddForce);
    // Clears only the planar push. The vertical part of an earlier AddForce went into the velocity
    // and stays there; CancelVerticalVelocity removes that.
    type.Method("CancelForce", &CharacterMotor::CancelForce);
    type.Method("Stop", &CharacterMotor::Stop);
    // Lasts only until the next step, which brings its own input.
    type.Method("CancelMovementInput", &CharacterMotor::CancelMovementInput);
    type.Method("CancelVerticalVelocity", &CharacterMotor::CancelVerticalVelocity);
    type.Method("SetPlanarMovementDirection", &CharacterMotor::SetPlanarMovementDirection);
    type.Method("MoveTo", &CharacterMotor::MoveTo);
    type.Method("LookAtDirection", &CharacterMotor::LookAtDirection);
    type.Method("Jump", &CharacterMotor::Jump);
    type.Method("WallLeap", &CharacterMotor::WallLeap);
    type.Method("StartDash", &CharacterMotor::StartDash);
    type.Method("EndDash", &CharacterMotor::EndDash);
    type.Method("ResetDash", &CharacterMotor::ResetDash);
    type.Method("StartHover", &CharacterMotor::StartHover);
    type.Method("EndHover", &CharacterMotor::EndHover);
    type.Method("StartPushOrPulling", &CharacterMotor::StartPushOrPulling);
    type.Method("EndPushOrPulling", &CharacterMotor::EndPushOrPulling);
    type.Method("SetGravityFactor", &CharacterMotor::SetGravityFactor);
    // Writes back 1, not the factor that was set before, so overlapping users of SetGravityFactor
    // do not nest: the first to reset ends it for both.
    type.Method("ResetGravityFactor", &CharacterMotor::ResetGravityFactor);
    // SetJumpVelocity is overloaded, so its bare address would be ambiguous; each lambda picks one
    // overload. Both go under the same name and differ only in the argument, a height here and a
    // whole velocity below.
    type.Method("SetJumpVelocity", [](CharacterMotor& motor, float height) { motor.SetJumpVelocity(height); });
    type.Method("SetJumpVelocity",
                [](CharacterMotor& motor, engine::Vec3 velocity) { motor.SetJumpVelocity(velocity); });
}

}  // namespace kestrelfall
