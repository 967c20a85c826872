#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "entities/motion/character_movement_snapshot.h"

namespace engine {
class CapsuleMover;
}

namespace kestrelfall {

/// The kinematic mover of a character: it runs, falls, hops onto ledges, leaps off edges, dashes and hovers. It moves
/// only when it is stepped, and knows nothing of players or networks. "Planar" means in the horizontal plane.
class CharacterMotor : public engine::Component {
public:
    engine::Event<> PostMovementUpdateEvent;  ///< After every step and every restored snapshot.
    engine::Event<> JumpedEvent;
    engine::Event<> LandedEvent;
    engine::Event<> WallLeapedEvent;
    engine::Event<> DashStartedEvent;
    engine::Event<> DashEndedEvent;
    engine::Event<> HoverStartedEvent;
    engine::Event<> HoverEndedEvent;  ///< Only when the hover runs out.
    engine::Event<> PushOrPullingStartedEvent;
    engine::Event<> PushOrPullingEndedEvent;

    // Running and falling. The running speed settles at planarAccel / planarDrag.

    engine::Ref<engine::CapsuleMover> mover;
    float mass = 1.0f;     ///< Divides added forces.
    float radius = 0.25f;  ///< Of the body; the hop probe reaches a little further.
    float planarAccel = 55.0f;
    float planarAccelMultiplierInAir = 0.7f;
    float planarAccelMultiplierWhilePushingObject = 0.4f;
    float planarAccelMultiplierWhileAttacking = 0.01f;
    float maxPlanarSpeed = 20.0f;           ///< Before the speed multiplier.
    float reactivityPercent = 1.0f;         ///< Weight of the extra acceleration when turning around.
    float minPlanarSpeedForRunning = 3.0f;  ///< Compared with the squared speed.
    float planarDrag = 10.0f;               ///< Per second.
    float maxVerticalSpeed = 30.0f;
    float gravityScale = 2.0f;
    float faceRotationSpeed = 20.0f;  ///< Share of the remaining turn made in a second.
    float faceRotationSpeedMultiplierWhileAttacking = 0.2f;
    bool forceSyncLookDirectionWithMovement = false;

    // The ground probe

    engine::LayerMask groundCheckLayers = engine::LayerMask::All();
    bool groundCheckWithSphereCast = true;
    float groundCheckOffset = 0.0f;  ///< Height of the probe's origin above the node.
    float groundCheckRadius = 0.25f;
    float groundCheckDistance = 1.5f;
    float groundedDistance = 0.12f;  ///< Ground nearer than this is stood on.

    // Hopping onto ledges and leaping off them

    engine::LayerMask hoppableObjectLayers = engine::LayerMask::All();
    float platformHopHeight = 1.2f;
    float minPlatformHeightForHopping = 0.2f;
    float maxPlatformHeightForHopping = 1.0f;
    float maxHopDirectionDot = -0.7f;  ///< How squarely the body must face the ledge.
    std::vector<std::string> disablePlatformHopObjectTags;
    float platformLeapHeight = 1.2f;
    float platformLeapForce = 7.0f;  ///< Forward speed added.
    float dashLeapHeightMultiplier = 1.0f;
    float minRunElapsedTimeToLeap = 0.1f;
    float minPlatformHeightToLeap = 1.0f;  ///< A drop must be deeper than this; 0 leaps off every edge.
    float platformHeightCheckDistance = 1.0f;
    std::vector<std::string> disablePlatformLeapObjectTags;

    // Dash and hover

    float dashForce = 20.0f;  ///< Speed added at the start.
    float dashAccel = 50.0f;
    float dashDuration = 0.3f;
    float hoverJumpHeight = 1.0f;
    float hoverDuration = 2.0f;

    // The axis lock, which restricts movement to one line

    bool lockMovementDirection = false;
    engine::Vec3 allowedMovementDirection;
    float minDotToAllowedMovementDirection = 0.7f;

    // Pushes

    float maxExternalForce = 100.0f;
    float externalForceMultiplier = 1.0f;  ///< In the air.
    float externalForceMultiplierOnGrounded = 1.0f;
    float externalForceDrag = 7.0f;  ///< Per second, in the air.
    float externalForceDragOnGrounded = 10.0f;

    float minFallingHeight = 0.5f;  ///< Nearer to the ground than this, a descent is not a fall.

    // State that others may write

    engine::Vec3 velocity;
    engine::Vec3 externalForce;      ///< A decaying planar velocity on top of `velocity`.
    bool shouldProcessInput = true;  ///< Apply the axis lock.
    bool canControl = true;
    bool canJump = true;  ///< Hops and leaps.
    bool canRotate = true;
    bool canMove = true;
    bool updateMover = true;
    bool applyGravity = true;
    bool checkGrounded = true;
    bool enablePlatformHop = true;
    bool isAttacking = false;

    /// One step. A zero `lookDirection` looks where it is going. Directions that are not finite count as zero.
    void UpdateController(engine::Vec3 movementDirection, engine::Vec3 lookDirection, float deltaTime);
    void UpdateController(engine::Vec3 movementDirection, float deltaTime);

    /// As far as colliders allow.
    void MoveTo(engine::Vec3 position);
    void LookAtDirection(engine::Vec3 lookDirection);

    /// The vertical part goes into the velocity, the planar part into the external force.
    void AddForce(engine::Vec3 force);
    void CancelForce() { externalForce = {}; }
    void Stop();
    void CancelMovementInput() { _planarMovementDirection = {}; }
    void CancelVerticalVelocity() { velocity.y = 0.0f; }
    void SetPlanarMovementDirection(engine::Vec3 direction) { _planarMovementDirection = direction; }

    float CalculateJumpSpeed(float jumpHeight) const;
    void Jump(float jumpHeight);
    void WallLeap(float jumpHeight);
    /// These raise no event.
    void SetJumpVelocity(float jumpHeight);
    void SetJumpVelocity(engine::Vec3 jumpVelocity);

    bool CanDash() const;
    void StartDash();
    void EndDash();
    /// Also allows the next dash before landing.
    void ResetDash();

    void StartHover();
    void EndHover();

    void StartPushOrPulling();
    void EndPushOrPulling();

    void SetGravityFactor(float value) { _gravityFactor = value; }
    void ResetGravityFactor() { _gravityFactor = 1.0f; }
    void OverrideSpeedMultiplier(std::function<float()> provider) { _speedMultiplierProvider = std::move(provider); }

    CharacterMovementSnapshot GetState() const;
    void SetState(const CharacterMovementSnapshot& state);

    bool isGrounded() const { return _isGrounded; }
    /// At the end of the previous frame.
    bool isGroundedPreviously() const { return _isGroundedPreviously; }
    bool isRunning() const { return _isRunning; }
    bool isFalling() const { return _isFalling; }
    bool isDashing() const { return _isDashing; }
    bool isHovering() const { return _isHovering; }
    bool isPushingOrPullingObject() const { return _isPushingOrPullingObject; }
    /// Only in the step of the leap.
    bool isPlatformLeapExecuted() const { return _isPlatformLeapExecuted; }

    /// The input of the frame's last step, at most 1 long. Cleared at the end of the frame.
    engine::Vec3 planarMovementDirection() const { return _planarMovementDirection; }
    engine::Vec3 planarLookDirection() const { return _planarLookDirection; }
    engine::Vec3 localPlanarMovementDirection() const;
    bool hasMovementInput() const;

    /// Of the last step: its length, the displacement it asked for and the one it made.
    float deltaTime() const { return _deltaTime; }
    engine::Vec3 desiredMovement() const { return _desiredMovement; }
    engine::Vec3 deltaMovement() const { return _deltaMovement; }

    /// What the ground probe last found.
    bool hitGround() const { return _hitGround; }
    engine::Vec3 groundHitPoint() const { return _groundHitPoint; }
    engine::Collider* groundHitCollider() const;
    float groundHitDistance() const { return _groundHitDistance; }
    /// 0 on flat ground and on the rim of a flat ledge.
    float slopeAngle() const { return _slopeAngle; }

    engine::Vec3 GetPlanarVelocity() const { return engine::Flattened(velocity); }
    engine::Vec3 gravity() const;
    engine::Vec3 groundCheckOrigin() const;
    float speedMultiplier() const { return _speedMultiplierProvider ? _speedMultiplierProvider() : 1.0f; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void TakeInput(engine::Vec3 movementDirection, engine::Vec3 lookDirection);
    engine::Vec3 LockedToAxis(engine::Vec3 direction) const;

    void UpdateMovement();
    engine::Vec3 NextPlanarVelocity() const;
    float planarAcceleration() const;
    engine::Vec3 NextVerticalVelocity() const;
    void SnapToSlope();

    void GroundCheck();
    std::optional<engine::RaycastHit> ProbeGround() const;
    bool IsRimOfFlatLedge(engine::Vec3 point) const;
    void ProcessPlatformHop();
    void ProcessPlatformLeap();
    void ClearAirLocks();

    void UpdateMotionState();
    void UpdateLookDirection();
    void UpdateDash();
    engine::Vec3 dashDirection() const;
    void UpdateHover();
    void HoldHeight();

    engine::Routine CloseFrames();

    engine::Vec3 _planarMovementDirection;
    engine::Vec3 _planarLookDirection;
    engine::Vec3 _desiredMovement;
    engine::Vec3 _deltaMovement;
    float _deltaTime = 0.0f;

    engine::Vec3 _groundHitPoint;
    engine::Ref<engine::Collider> _groundHitCollider;
    float _groundHitDistance = 0.0f;
    float _slopeAngle = 0.0f;
    bool _hitGround = false;
    bool _isGrounded = false;
    bool _isGroundedPreviously = false;

    bool _isRunning = false;
    bool _isFalling = false;
    bool _isPushingOrPullingObject = false;
    bool _isPlatformLeapExecuted = false;
    float _runElapsedTime = 0.0f;

    float _elapsedDashTime = 0.0f;
    bool _isDashing = false;
    bool _dashStartInAir = false;  ///< One dash in the air until the next landing.
    bool _dashLocked = false;      ///< A dash went over an edge: none until the next landing.

    float _elapsedHoverTime = 0.0f;
    bool _isHovering = false;
    bool _hoverLocked = false;  ///< One hover until the next landing.

    float _gravityFactor = 1.0f;
    std::function<float()> _speedMultiplierProvider;
    engine::RoutineHandle _frameCloser;
};

}  // namespace kestrelfall
