/*
 * Moves a character's body through one control step at a time. Each step cleans the input, derives
 * a velocity from acceleration, drag and gravity, moves the body, and then probes the ground to
 * settle landing, leaping and falling. Dash and hover run on top by changing the velocity that the
 * next step starts from. Flags set by one stage are read by later ones, so the order of stages
 * matters. A routine closes each frame by clearing input and remembering whether the body was
 * grounded.
 */
#include "entities/motion/character_motor.h"

#include <algorithm>

#include "engine/physics/capsule_mover.h"
#include "engine/scene/node.h"

namespace kestrelfall {

using engine::ClampLength;
using engine::Dot;
using engine::Flattened;
using engine::kUp;
using engine::LengthSquared;
using engine::Normalized;
using engine::Vec3;

namespace {

/// A shorter direction counts as none.
constexpr float kLeastDirectionSquared = 0.1f * 0.1f;
/// Degrees; gentler ground needs no snapping to.
constexpr float kLeastSlope = 0.1f;
/// How far the probes start from a surface or reach past it.
constexpr float kProbeReach = 0.1f;
/// How far inside an edge a probe is aimed, so that rounding cannot make it miss.
constexpr float kProbeInset = 0.001f;
/// The most that the normal of a hoppable face may point up or down.
constexpr float kMostWallLean = 0.01f;

// One NaN or infinite component discards the whole vector.
Vec3 OrZero(Vec3 v) { return engine::IsFinite(v) ? v : Vec3(); }
// Shorter inputs keep their length, so a half-tilted stick gives half the acceleration.
Vec3 AsPlanarInput(Vec3 direction) { return ClampLength(Flattened(direction), 1.0f); }

/// Drag takes a share of a velocity, but never so much as to reverse it.
Vec3 DragOf(Vec3 v, float share) { return v * std::min(share, 1.0f); }

bool HasTagAmong(const engine::Collider& collider, const std::vector<std::string>& tags) {
    return std::ranges::find(tags, collider.node().tag) != tags.end();
}

std::optional<engine::RaycastHit> Probe(Vec3 origin, Vec3 direction, float length, engine::LayerMask layers) {
    return engine::physics::Raycast(origin, direction, length, layers, engine::Triggers::Ignore);
}

}  // namespace

Vec3 CharacterMotor::gravity() const { return engine::physics::gravity() * gravityScale * _gravityFactor; }
Vec3 CharacterMotor::groundCheckOrigin() const { return node().position() + kUp * groundCheckOffset; }
engine::Collider* CharacterMotor::groundHitCollider() const { return _groundHitCollider.get(); }

bool CharacterMotor::hasMovementInput() const {
    // An input of length 0.1 or less counts as none.
    return LengthSquared(_planarMovementDirection) > kLeastDirectionSquared;
}

Vec3 CharacterMotor::localPlanarMovementDirection() const {
    return node().InverseTransformDirection(_planarMovementDirection);
}

void CharacterMotor::OnEnable() {
    // Stopping first makes sure that no two closers run at once.
    _frameCloser.Stop();
    _frameCloser = Start(CloseFrames());
}

void CharacterMotor::OnDisable() {
    ClearAirLocks();
    _frameCloser.Stop();
}

engine::Routine CharacterMotor::CloseFrames() {
    while (true) {
        co_await engine::EndOfFrame();
        // Previously means at the end of the last frame, not in the last step; several steps
        // within a frame compare with the same value.
        _isGroundedPreviously = _isGrounded;
        // A frame without a step must not go on with the input of an earlier one.
        _planarMovementDirection = {};
        _planarLookDirection = {};
    }
}

// The step

void CharacterMotor::UpdateController(Vec3 movementDirection, float deltaTime) {
    UpdateController(movementDirection, movementDirection, deltaTime);
}

void CharacterMotor::UpdateController(Vec3 movementDirection, Vec3 lookDirection, float deltaTime) {
    // A bad time step becomes zero, so nothing moves in this step.
    _deltaTime = std::isfinite(deltaTime) ? deltaTime : 0.0f;
    TakeInput(OrZero(movementDirection), OrZero(lookDirection));
    UpdateMovement();
    // Comes before the ground check: a hop gives upward speed, which makes that check treat the
    // body as airborne at once.
    if (enablePlatformHop) ProcessPlatformHop();
    // Has to follow the movement, as it probes from the new position.
    if (checkGrounded) GroundCheck();
    UpdateMotionState();
    UpdateLookDirection();
    if (_isDashing) UpdateDash();
    if (_isHovering) UpdateHover();
    PostMovementUpdateEvent.Raise();
}

void CharacterMotor::TakeInput(Vec3 movementDirection, Vec3 lookDirection) {
    if (!canControl) movementDirection = lookDirection = {};
    // Taken before any axis lock, so the look direction follows the raw input even when movement
    // is locked.
    if (forceSyncLookDirectionWithMovement || LengthSquared(lookDirection) <= 0.0f) lookDirection = movementDirection;
    _planarMovementDirection = AsPlanarInput(movementDirection);
    _planarLookDirection = AsPlanarInput(lookDirection);
    if (canControl && shouldProcessInput && canMove && lockMovementDirection) {
        _planarMovementDirection = LockedToAxis(_planarMovementDirection);
    }
}

Vec3 CharacterMotor::LockedToAxis(Vec3 direction) const {
    // With an allowed direction of (1, 0, 0) and a minimum of 0.7, input 30 degrees off it scores
    // 0.87 and gives (1, 0, 0). At 60 degrees it scores 0.5 and gives nothing, and at 150 degrees
    // it gives (-1, 0, 0). The stick's deflection is lost.
    const float alignment = Dot(Normalized(direction), allowedMovementDirection);
    if (alignment > minDotToAllowedMovementDirection) return allowedMovementDirection;
    if (-alignment > minDotToAllowedMovementDirection) return -allowedMovementDirection;
    return {};
}

void CharacterMotor::UpdateMovement() {
    // Whatever was written into these from outside, one bad value must not last for ever.
    velocity = OrZero(NextPlanarVelocity() + NextVerticalVelocity());
    externalForce = OrZero(externalForce);
    SnapToSlope();

    _desiredMovement = (velocity + externalForce) * _deltaTime;
    // With updateMover off, the desired movement is still worked out but the body stays put.
    if (updateMover) MoveTo(node().position() + _desiredMovement);

    // Still the result of the last ground check. Without this, gravity would pile up while
    // standing, and the extra pull of SnapToSlope would carry over into the next step.
    if (_isGrounded) {
        velocity.y = std::max(velocity.y, 0.0f);
        externalForce.y = std::max(externalForce.y, 0.0f);
    }
    const float forceDrag = _isGrounded ? externalForceDragOnGrounded : externalForceDrag;
    // A drag of 5 over 0.02 seconds takes 10% of the force in each step.
    externalForce -= DragOf(externalForce, forceDrag * _deltaTime);
}

Vec3 CharacterMotor::NextPlanarVelocity() const {
    const float speedFactor = speedMultiplier();
    const Vec3 planar = GetPlanarVelocity();
    const Vec3 gain = canMove ? _planarMovementDirection * (planarAcceleration() * speedFactor * _deltaTime) : Vec3();
    // Acceleration 50 against drag 5 settles at speed 10, where gain and loss match, unless the
    // cap is lower. The speed factor scales both the gain and the cap. The cap also applies to
    // speed that a dash or a leap has added.
    return ClampLength(planar + gain - DragOf(planar, planarDrag * _deltaTime), maxPlanarSpeed * speedFactor);
}

float CharacterMotor::planarAcceleration() const {
    float acceleration = planarAccel;
    if (!_isGrounded) acceleration *= planarAccelMultiplierInAir;
    // Pushing takes precedence over attacking; the two multipliers never combine.
    if (_isPushingOrPullingObject) {
        acceleration *= planarAccelMultiplierWhilePushingObject;
    } else if (isAttacking) {
        acceleration *= planarAccelMultiplierWhileAttacking;
    }
    if (lockMovementDirection) return acceleration;

    // No boost when going on as before, half of it from a standstill, all of it when turning right around.
    const float alignment = Dot(Normalized(_planarMovementDirection), Normalized(GetPlanarVelocity()));
    // With acceleration 20 and a reactivity of 0.5, this gives 20 straight on, 25 from a
    // standstill and 30 on a full turn.
    return acceleration + reactivityPercent * acceleration * (0.5f - 0.5f * alignment);
}

Vec3 CharacterMotor::NextVerticalVelocity() const {
    // Only gravity is left out; vertical speed already present stays. A dash begun on the ground
    // still falls when it runs over an edge.
    const bool isFlyingLevel = !applyGravity || (_isDashing && _dashStartInAir);
    return ClampLength(kUp * velocity.y + (isFlyingLevel ? Vec3() : gravity() * _deltaTime), maxVerticalSpeed);
}

/// Pulls the body down onto a descending slope within this step, or it would run off into the air.
void CharacterMotor::SnapToSlope() {
    // Counting the previous frame as well catches the moment when the ground has just dropped
    // away.
    const bool isOnSlope = (_isGrounded || _isGroundedPreviously) && _slopeAngle > kLeastSlope;
    // Requiring downward speed leaves jumps alone, and the time check guards the division below.
    if (isOnSlope && hasMovementInput() && velocity.y < 0.0f && _deltaTime > 0.0f) {
        // At a distance of 0.05 and a step of 0.02 seconds this adds 7.5 downwards, which moves
        // the body 0.15 in the step.
        velocity -= node().up() * ((_groundHitDistance + kProbeReach) / _deltaTime);
    }
}

void CharacterMotor::MoveTo(Vec3 position) {
    const Vec3 before = node().position();
    if (mover) mover->Move(position - before);
    // Measured from the real positions, since the mover may not cover the whole way.
    _deltaMovement = node().position() - before;
}

void CharacterMotor::UpdateMotionState() {
    _isRunning = _isGrounded && LengthSquared(GetPlanarVelocity()) > minPlanarSpeedForRunning;
    // Ground within minFallingHeight keeps a short drop, such as a step down, from counting as a
    // fall.
    _isFalling = !_isGrounded && velocity.y < 0.0f && (!_hitGround || _groundHitDistance > minFallingHeight);
    // A single step without running starts the count again, and with it the wait before a platform
    // leap.
    _runElapsedTime = _isRunning ? _runElapsedTime + _deltaTime : 0.0f;
}

void CharacterMotor::UpdateLookDirection() {
    if (!canRotate || LengthSquared(_planarLookDirection) < kLeastDirectionSquared) return;
    const float rate = faceRotationSpeed * (isAttacking ? faceRotationSpeedMultiplierWhileAttacking : 1.0f);
    const engine::Quat wanted = engine::LookRotation(_planarLookDirection, node().up());
    // A share of the remaining turn: a rate of 10 over 0.02 seconds covers 20% of it, so the turn
    // slows as it nears its goal.
    node().setRotation(engine::Lerp(node().rotation(), wanted, rate * _deltaTime));
}

void CharacterMotor::LookAtDirection(Vec3 lookDirection) {
    // Turns at once and regardless of canRotate. A direction that is zero or straight up leaves
    // the rotation alone.
    const Vec3 planar = Normalized(Flattened(OrZero(lookDirection)));
    if (planar != Vec3()) node().setRotation(engine::LookRotation(planar, node().up()));
}

// Ground and ledges

void CharacterMotor::GroundCheck() {
    _isPlatformLeapExecuted = false;
    // A rising body is never grounded. Otherwise the floor, still within reach just after
    // take-off, would end a jump at its start.
    const bool isRising = velocity.y > 0.0f;
    const auto hit = isRising ? std::nullopt : ProbeGround();
    _hitGround = hit.has_value();
    // The probe reaches further than this, so ground can be known to be near without the body
    // standing on it.
    _isGrounded = hit && hit->distance < groundedDistance;
    if (hit) {
        _groundHitPoint = hit->point;
        _groundHitCollider = hit->collider;
        _groundHitDistance = hit->distance;
        _slopeAngle = engine::Angle(hit->normal, kUp);
        // A zero angle keeps SnapToSlope from dragging the body down over the edge.
        if (_slopeAngle > 0.0f && IsRimOfFlatLedge(hit->point)) _slopeAngle = 0.0f;
    } else if (!isRising) {
        _groundHitDistance = 0.0f;
    }

    if (_isGrounded && !_isGroundedPreviously) {
        // Cleared before the event, so that a listener can already start a new dash or hover.
        ClearAirLocks();
        LandedEvent.Raise();
    } else if (!_isGrounded && _isGroundedPreviously) {
        ProcessPlatformLeap();
    }
}

std::optional<engine::RaycastHit> CharacterMotor::ProbeGround() const {
    const Vec3 up = node().up();
    // A radius of zero turns the sphere cast into a plain ray.
    const float probeRadius = groundCheckWithSphereCast ? groundCheckRadius : 0.0f;
    // Raised by its own radius, the sphere starts with its lowest point at the origin. The sweep
    // is shortened by as much: radius 0.3 and distance 1 give 0.7.
    const auto hit =
        engine::physics::SphereCast(groundCheckOrigin() + up * probeRadius, probeRadius, -up,
                                    groundCheckDistance - probeRadius, groundCheckLayers, engine::Triggers::Ignore);
    // A hit on the body's own node counts as no ground.
    return hit && &hit->collider->node() != &node() ? hit : std::nullopt;
}

/// A sphere meets an edge at a slant. It is a rim, not a slope, if the top is level and the side sheer or undercut.
bool CharacterMotor::IsRimOfFlatLedge(Vec3 point) const {
    // Each probe starts 0.1 away from its surface and reaches 0.01 beyond it.
    constexpr float kLength = 1.1f * kProbeReach;
    // A body on a rim has its centre out over the drop, so the way from the contact to the centre
    // points off the ledge.
    const Vec3 outwards = Normalized(Flattened(node().position() - point));
    const auto top = Probe(point + kUp * kProbeReach - outwards * kProbeInset, -kUp, kLength, groundCheckLayers);
    if (!top || !engine::Approximately(top->normal.y, 1.0f)) return false;
    const auto side = Probe(point + outwards * kProbeReach - kUp * kProbeInset, -outwards, kLength, groundCheckLayers);
    // A level top and a sheer side give 0, an undercut side less. A side falling away at 45
    // degrees gives 0.71 and remains a slope.
    return side && Dot(top->normal, side->normal) <= 0.0f;
}

void CharacterMotor::ProcessPlatformHop() {
    if (!canJump || !_isGrounded || !hasMovementInput()) return;
    const Vec3 origin = groundCheckOrigin();
    const Vec3 forward = node().forward();
    const auto wall = Probe(origin, forward, radius + kProbeReach, hoppableObjectLayers);
    if (!wall || HasTagAmong(*wall->collider, disablePlatformHopObjectTags)) return;
    // The wall must be nearly vertical and faced. Head-on the dot is -1, so a limit of -0.7 admits
    // approaches up to about 45 degrees off.
    if (std::abs(wall->normal.y) > kMostWallLean || Dot(wall->normal, forward) > maxHopDirectionDot) return;

    // Starts just behind the wall's face and looks down for the top of the obstacle.
    const Vec3 above = wall->point - wall->normal * kProbeInset + kUp * maxPlatformHeightForHopping;
    const auto top = Probe(above, -kUp, maxPlatformHeightForHopping, hoppableObjectLayers);
    // Height counts from the ground check origin: with that at 0.2 and the top at 0.6, the
    // obstacle is 0.4 high.
    if (top && top->point.y - origin.y >= minPlatformHeightForHopping) Jump(platformHopHeight);
}

void CharacterMotor::ProcessPlatformLeap() {
    // The speed check also keeps a jump or hop that has just left the ground from turning into a
    // leap.
    if (!canJump || !hasMovementInput() || velocity.y > 0.0f) return;
    // Both values still describe the step before, because UpdateMotionState runs after the ground
    // check. Updated any earlier, they would already say that the body is not running.
    if (!_isRunning || _runElapsedTime < minRunElapsedTimeToLeap) return;
    // A probe without a hit leaves the collider in place, so this is the last ground that was met.
    if (_groundHitCollider && HasTagAmong(*_groundHitCollider, disablePlatformLeapObjectTags)) return;
    // A minimum of zero allows a leap off any drop. Otherwise ground found within that distance
    // prevents it, and finding none counts as deep enough.
    if (minPlatformHeightToLeap > 0.0f) {
        const auto below = Probe(groundCheckOrigin(), -node().up(), platformHeightCheckDistance, groundCheckLayers);
        if (below && below->distance <= minPlatformHeightToLeap) return;
    }

    // Bars another dash until landing or ResetDash.
    if (_isDashing) _dashLocked = true;
    Jump(platformLeapHeight * (_isDashing ? dashLeapHeightMultiplier : 1.0f));
    velocity += node().forward() * platformLeapForce;
    _isPlatformLeapExecuted = true;
}

void CharacterMotor::ClearAirLocks() { _dashStartInAir = _dashLocked = _hoverLocked = false; }

// Forces and jumps

void CharacterMotor::AddForce(Vec3 force) {
    // A force of 10 on a mass of 2 with a multiplier of 1 gives a push of 5. A zero mass yields no
    // finite push, and OrZero then drops it.
    const Vec3 push =
        OrZero(force * (_isGrounded ? externalForceMultiplierOnGrounded : externalForceMultiplier) / mass);
    // The upward part joins the velocity, where gravity works against it; the planar part is kept
    // apart and fades through its own drag.
    velocity.y += push.y;
    externalForce = ClampLength(externalForce + Flattened(push), maxExternalForce);
}

void CharacterMotor::Stop() {
    velocity = externalForce = {};
    EndDash();
}

float CharacterMotor::CalculateJumpSpeed(float jumpHeight) const {
    // The launch speed that just reaches the height: 2 high under a gravity of 9.81 needs about
    // 6.26. Using the scaled gravity keeps the height the same when the scale changes.
    return std::sqrt(2.0f * std::max(0.0f, jumpHeight) * std::abs(gravity().y));
}

void CharacterMotor::Jump(float jumpHeight) {
    SetJumpVelocity(jumpHeight);
    JumpedEvent.Raise();
}

void CharacterMotor::WallLeap(float jumpHeight) {
    SetJumpVelocity(jumpHeight);
    WallLeapedEvent.Raise();
}

void CharacterMotor::SetJumpVelocity(float jumpHeight) {
    // Planar speed carries on through the jump, while any vertical speed is replaced, so a jump
    // during a fall reaches its full height.
    SetJumpVelocity(Vec3(velocity.x, CalculateJumpSpeed(jumpHeight), velocity.z));
}

void CharacterMotor::SetJumpVelocity(Vec3 jumpVelocity) {
    velocity = jumpVelocity;
    // Corrected here because listeners of the jump events run before the next UpdateMotionState.
    _isFalling = false;
}

void CharacterMotor::StartPushOrPulling() {
    _isPushingOrPullingObject = true;
    PushOrPullingStartedEvent.Raise();
}

void CharacterMotor::EndPushOrPulling() {
    _isPushingOrPullingObject = false;
    PushOrPullingEndedEvent.Raise();
}

// Dash

bool CharacterMotor::CanDash() const { return !_isDashing && !_dashLocked && (!_dashStartInAir || _isGrounded); }

// Read anew in each step of a dash, so the player can steer it.
Vec3 CharacterMotor::dashDirection() const { return hasMovementInput() ? _planarMovementDirection : node().forward(); }

void CharacterMotor::StartDash() {
    if (!CanDash()) return;
    _isDashing = true;
    _elapsedDashTime = 0.0f;
    // Remains set after the dash has ended, so only one dash can start in the air before the next
    // landing or reset.
    _dashStartInAir = !_isGrounded;
    externalForce = {};
    // Vertical speed is dropped, so a dash out of a fall starts level.
    velocity = GetPlanarVelocity() + dashDirection() * dashForce;
    DashStartedEvent.Raise();
}

void CharacterMotor::UpdateDash() {
    _elapsedDashTime += _deltaTime;
    if (_elapsedDashTime < dashDuration) {
        velocity += dashDirection() * (dashAccel * _deltaTime);
    } else {
        EndDash();
    }
}

void CharacterMotor::EndDash() {
    // The flag is cleared before the event, which is therefore raised once per dash, and calling
    // this without a dash does nothing.
    if (std::exchange(_isDashing, false)) DashEndedEvent.Raise();
}

void CharacterMotor::ResetDash() {
    EndDash();
    _dashStartInAir = _dashLocked = false;
}

// Hover

void CharacterMotor::StartHover() {
    if (_isHovering || _hoverLocked) return;
    // The lock outlasts the hover and is lifted on landing or disabling, which allows one hover
    // per time in the air.
    _isHovering = _hoverLocked = true;
    _elapsedHoverTime = 0.0f;
    // From the ground the body first jumps, and UpdateHover holds it once the rise is over. In the
    // air it stops at its present height.
    if (_isGrounded) {
        Jump(hoverJumpHeight);
    } else {
        HoldHeight();
    }
    HoverStartedEvent.Raise();
}

void CharacterMotor::UpdateHover() {
    _elapsedHoverTime += _deltaTime;
    // The time spent rising counts towards the duration.
    if (_elapsedHoverTime >= hoverDuration) {
        EndHover();
        // Raised here and not in EndHover, so ending a hover by calling that directly stays
        // silent.
        HoverEndedEvent.Raise();
    } else if (velocity.y <= 0.0f) {
        HoldHeight();
    }
}

void CharacterMotor::HoldHeight() {
    velocity.y = 0.0f;
    // Gravity has to be off, or the next step would pull the body down again.
    applyGravity = canJump = false;
}

void CharacterMotor::EndHover() {
    // The check leaves both flags alone when no hover is running.
    if (std::exchange(_isHovering, false)) applyGravity = canJump = true;
}

// The snapshot

CharacterMovementSnapshot CharacterMotor::GetState() const {
    return {.position = node().position(),
            .rotationY = engine::YawOf(node().rotation()),
            .velocity = velocity,
            .isGrounded = _isGrounded,
            .isGroundedPreviously = _isGroundedPreviously,
            .runElapsedTime = _runElapsedTime,
            .externalForce = externalForce,
            .isDashing = _isDashing,
            .dashLocked = _dashLocked,
            .dashStartInAir = _dashStartInAir,
            .elapsedDashTime = _elapsedDashTime};
}

void CharacterMotor::SetState(const CharacterMovementSnapshot& state) {
    // Only the turn about the vertical axis is restored; any tilt is lost.
    node().SetPose(state.position, engine::AngleAxis(state.rotationY, kUp));
    velocity = state.velocity;
    _isGrounded = state.isGrounded;
    _isGroundedPreviously = state.isGroundedPreviously;
    _runElapsedTime = state.runElapsedTime;
    externalForce = state.externalForce;
    _isDashing = state.isDashing;
    _dashLocked = state.dashLocked;
    _dashStartInAir = state.dashStartInAir;
    _elapsedDashTime = state.elapsedDashTime;
    // Running and falling are not part of the snapshot, so they are derived again from the
    // restored values.
    UpdateMotionState();
    PostMovementUpdateEvent.Raise();
}

}  // namespace kestrelfall
