/*
 * Moves a bot along a path of corners by producing stick input. Planning fills the list of
 * corners; each pass then drops the corner it has reached and steers towards the next. Corners are
 * given up when the target moves too far, when one takes too long to reach, or when the bot lands
 * or is enabled again. A bot that pushes without getting anywhere sidesteps for a moment. The
 * navigation agent only plans, and is off while the bot is in the air.
 */
#include "match/bots/ai_movement_controller.h"

#include "controls/main_camera_controller.h"
#include "engine/core/random.h"
#include "engine/navigation/navigation.h"
#include "entities/motion/character_motor.h"
#include "entities/motion/player_controller.h"
#include "framework/services/prefab_spawner.h"
#include "match/bots/ai_controller.h"
#include "match/bots/ai_data.h"
#include "match/bots/ai_team.h"
#include "match/bots/vector3_helper.h"
#include "match/maps/capture_zone.h"

namespace kestrelfall {

using engine::Vec3;
using Vector3Helper::IsWithinDistance;

ENGINE_TYPE(AIMovementController, AIComponent) {
    type.Field("navMeshAgent", &AIMovementController::navMeshAgent);
    type.Field("spawnIndicators", &AIMovementController::spawnIndicators);
    type.Field("cornerIndicatorSpawner", &AIMovementController::cornerIndicatorSpawner);
}

// Must run before the first pass, as CanMove and CheckBlocked read the motor.
void AIMovementController::Initialize() {
    _motor = owner->playerController().movementController->motor();
    _motor->JumpedEvent.AddUnique(this, &AIMovementController::OnAIJumped);
    _motor->LandedEvent.AddUnique(this, &AIMovementController::OnAILanded);
}

void AIMovementController::OnEnable() {
    if (navMeshAgent) navMeshAgent->setEnabled(true);
    // After a respawn, or a spell under a player's control, the old corners lie behind any number of walls.
    ClearCalculatedPath();
}

float AIMovementController::GetNavMeshAgentRadius() const { return navMeshAgent->radius(); }

// Following the path

void AIMovementController::MovementInputInitialize() {
    // Comes before the input is cleared, because it needs to know whether the last pass tried to
    // move.
    CheckBlocked();
    _movementAxisInput = {};
    const float tolerance = owner->aiBasicData().distanceToRecalculatePath;
    // Compares with the position stored when the path was last dropped or the target set, not with
    // the last pass, so slow steps add up until they exceed the tolerance.
    if (!_movingTarget || IsWithinDistance(_movingTarget->position(), _lastTargetPosition, tolerance)) return;
    _lastTargetPosition = _movingTarget->position();
    // Only drops the path. The bot stands still until something calls CalculatePath again.
    ClearCalculatedPath();
}

void AIMovementController::MovementInputFinalize() {
    _movementAxisInput = {};
    if (CanMove()) MoveAlongCalculatedPath();
}

bool AIMovementController::CanMove() const { return navMeshAgent->enabled() && !_motor->isFalling(); }

void AIMovementController::MoveAlongCalculatedPath() {
    if (!IsCalculatedPathEmpty()) CheckCorner();
    // Asks again whether the path is empty, since CheckCorner may just have dropped the last
    // corner.
    _movementAxisInput = IsCalculatedPathEmpty() ? engine::Vec2() : AxisTowards(_movingPathCorners.front());
}

void AIMovementController::CheckCorner() {
    if (Vector3Helper::IsWithinDistanceIgnoreY(owner->node().position(), _movingPathCorners.front(),
                                               DistanceToProceedNextNavMeshCorner)) {
        return DropCorners(1);
    }
    // Counts the time spent on the current corner alone; DropCorners sets it back to 0.
    _currentCornerProceedTime += owner->behaviourTreeUpdateInterval();
    if (_currentCornerProceedTime <= GettingStuckDetectionTime) return;
    ClearCalculatedPath();
    Start(ResetAgent());
}

/// Paths know nothing of characters, so planning again would not get a bot past one who stands squarely in its way.
void AIMovementController::CheckBlocked() {
    constexpr float kLeastSpeed = 1.5f;
    constexpr float kPatience = 0.5f;
    constexpr float kSidestepTime = 0.25f;
    constexpr float kSidestepDegrees = 100.0f;

    const float interval = owner->behaviourTreeUpdateInterval();
    const Vec3 position = owner->node().position();
    // The distance allowed scales with the interval: at 0.25 seconds, moving 0.375 units or less
    // counts as standing still. Two such passes in a row reach the patience of 0.5 and start a
    // sidestep.
    const bool stoodStill = IsWithinDistance(position, std::exchange(_lastPosition, position), kLeastSpeed * interval);
    const bool triedToMove = _movementAxisInput != engine::Vec2() && _motor->canControl;
    _blockedTime = triedToMove && stoodStill ? _blockedTime + interval : 0.0f;
    if (_blockedTime < kPatience) return;
    _blockedTime = 0.0f;
    _sidestep = {kSidestepTime};
    // The side is drawn at random, so two bots that block each other need not keep choosing
    // matching sides. At 100 degrees the step also leads slightly backwards.
    _sidestepDegrees = engine::Random::game().Value() < 0.5f ? kSidestepDegrees : -kSidestepDegrees;
}

/// The stick is read relative to the camera, so this undoes the camera's yaw.
engine::Vec2 AIMovementController::AxisTowards(Vec3 corner) const {
    const MainCameraController* rig = MainCameraController::instance();
    const float yaw = rig ? engine::YawOf(rig->node().rotation()) : 0.0f;
    const float swerve = _sidestep.isRunning() ? _sidestepDegrees : 0.0f;
    const Vec3 way = corner - owner->node().position();
    // Height is ignored and the result has length 1, so the bot moves at full stick. With a yaw of
    // 90 and a corner straight along +z, the angle is 90 + 90 = 180 degrees and the stick is (-1,
    // 0).
    const float angle = (yaw + swerve) * engine::kDegToRad + std::atan2(way.z, way.x);
    return {std::cos(angle), std::sin(angle)};
}

// Planning

void AIMovementController::CalculatePath(Vec3 target) {
    ClearCalculatedPath();
    // The old path is already gone here, so a bot off the mesh stops instead of following it.
    if (!navMeshAgent->isOnNavMesh()) return;

    navMeshAgent->CalculatePath(target, _movingPathCorners);
    // Only a target that gave no path is replaced by the nearest point on the mesh. If there is
    // none within reach, the path stays empty.
    if (const auto nearby = IsCalculatedPathEmpty() ? TryGetNearestPointOnNavMesh(target) : std::nullopt) {
        navMeshAgent->CalculatePath(*nearby, _movingPathCorners);
    }
    if (!IsCalculatedPathEmpty()) DropCorners(1);  // The bot stands on the first.

    if (!spawnIndicators) return;
    // Runs after the first corner is dropped, so that indicators and corners match one to one.
    for (const Vec3& corner : _movingPathCorners) {
        _cornerIndicators.emplace_back(cornerIndicatorSpawner->Spawn(corner, engine::kNoRotation));
    }
}

void AIMovementController::ClearCalculatedPath() {
    DropCorners(_movingPathCorners.size());
    // Raised even if the path was already empty, but not when the last corner is reached, which
    // goes through DropCorners alone.
    ClearPathEvent.Raise();
}

// `count` must not exceed the number of corners. There may be fewer indicators, or none, and the
// loop then ends early.
void AIMovementController::DropCorners(std::size_t count) {
    _currentCornerProceedTime = 0.0f;
    _movingPathCorners.erase(_movingPathCorners.begin(), _movingPathCorners.begin() + count);
    for (; count > 0 && !_cornerIndicators.empty(); --count) {
        if (_cornerIndicators.front()) _cornerIndicators.front()->Destroy();
        _cornerIndicators.erase(_cornerIndicators.begin());
    }
}

void AIMovementController::SetMovingTarget(engine::Node* target) {
    // Setting the same target again in each pass must not throw away the path to it.
    if (_movingTarget == target) return;
    _movingTarget = target;
    ClearCalculatedPath();
    if (target) _lastTargetPosition = target->position();
}

std::optional<Vec3> AIMovementController::TryGetNearestPointOnNavMesh(Vec3 position) const {
    constexpr float kSearchRadius = 4.0f;
    return navMeshAgent->NearestPoint(position, kSearchRadius);
}

// Pulls a far destination towards the zone's centre, then scatters it so that bots do not share
// one spot. With a radius of 3, a position 10 units east of the centre becomes a point within 2
// units of the spot 3 units east. Without a zone, or within 5 units of the centre, the position
// stays as it is, as it does for a bot that keeps its distance while an enemy is near the zone.
Vec3 AIMovementController::GetOverridePositionInZone(Vec3 position, const CaptureZone* zone) const {
    constexpr float kFreeRadius = 5.0f;
    constexpr float kScatterRadius = 2.0f;
    if (!zone) return position;

    const Vec3 center = zone->node().position();
    const bool needsRoom = owner->aiCharacterData().alwaysStayDistance &&
                           owner->team->captureZoneObservation.HasEnemyNearToCaptureZone(*zone, 0.0f);
    if (needsRoom || IsWithinDistance(position, center, kFreeRadius)) return position;
    const float radius = owner->aiBasicData().radiusToMoveWithinCaptureZone;
    return Vector3Helper::RandomPointInDisc(center + engine::Normalized(position - center) * radius, kScatterRadius);
}

// In the air

void AIMovementController::OnAIJumped() { navMeshAgent->setEnabled(false); }

void AIMovementController::OnAILanded() {
    // If the component is disabled at that moment, OnEnable turns the agent on later instead.
    if (isActiveAndEnabled()) Start(ResetAgent());
}

// The agent stays off until the end of the frame, then starts again from where the bot now is. The
// corners go last, since they were planned from the old place.
engine::Routine AIMovementController::ResetAgent() {
    navMeshAgent->setEnabled(false);
    co_await engine::EndOfFrame();
    navMeshAgent->setEnabled(true);
    ClearCalculatedPath();
}

}  // namespace kestrelfall
