/*
 * Turns a bot's current task into walking destinations. Assisting heads for a fighting teammate,
 * capturing for a zone the team lacks, and defending for a post around a zone; all three plan
 * through the owner's movement controller and hold back while a path remains. Capturing and
 * defending also wait between destinations, and a cleared path ends that wait early. The
 * controller at the end swaps tasks, and its staying zone overrides the zone they would otherwise
 * pick.
 */
#include "match/bots/ai_tasks.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "entities/core/game_character.h"
#include "match/bots/ai_controller.h"
#include "match/bots/ai_data.h"
#include "match/bots/ai_movement_controller.h"
#include "match/bots/ai_perception.h"
#include "match/bots/ai_task_battle.h"
#include "match/bots/ai_team.h"
#include "match/bots/vector3_helper.h"
#include "match/maps/capture_zone.h"

namespace kestrelfall {

using engine::Random;
using engine::Vec3;
using Vector3Helper::RandomPointInDisc;

ENGINE_TYPE(AITask, AIComponent) { type.Field("taskName", &AITask::taskName); }

void AITask::OnQuit() {
    owner->aiMovementController->ClearCalculatedPath();
    _executing = false;
}

bool AITask::hasPath() const { return !owner->aiMovementController->IsCalculatedPathEmpty(); }
void AITask::MoveTo(Vec3 destination) const { owner->aiMovementController->CalculatePath(destination); }

void AITask::MoveWithinStayingZone(Vec3 destination) const {
    const CaptureZone* zone = owner->aiTaskController->stayingZone.get();
    MoveTo(owner->aiMovementController->GetOverridePositionInZone(destination, zone));
}

// Assist

ENGINE_TYPE(AITask_Assist, AITask) {}

void AITask_Assist::Initialize() { priority = owner->aiBasicData().assistTaskDefaultPriority; }

void AITask_Assist::OnQuit() {
    AITask::OnQuit();
    _currentAssistTarget = _pendingAssistTeammate = nullptr;
}

// A teammate counts when it is active, within about 7.7 units (60 is compared with the squared
// distance) and has a nearest target of its own. When none qualifies, an earlier pending teammate
// stays remembered.
bool AITask_Assist::HasTeammateNearbyInFight() {
    constexpr float kNearbySqrDistance = 60.0f;
    const GameEntity* teammate = FindNearest(owner->aiTargetDetector->teammates(), *owner, [this](const auto& other) {
        return IsActive(other) && SqrDistance(*owner, *other) < kNearbySqrDistance &&
               AITargetDetector::GetNearestTargetOf(*other);
    });
    if (teammate) _pendingAssistTeammate = teammate->node();
    return teammate != nullptr;
}

void AITask_Assist::SetPathToAssistTeammate() {
    // Moving the pending teammate over empties that field, so the current target stays until a
    // later search finds another.
    if (_pendingAssistTeammate) _currentAssistTarget = std::exchange(_pendingAssistTeammate, nullptr);
    SetPathToAssistTarget();
}

void AITask_Assist::SetPathToAssistTarget() const {
    if (!_currentAssistTarget || hasPath()) return;
    owner->aiMovementController->SetMovingTarget(_currentAssistTarget.get());
    MoveWithinStayingZone(RandomPointInDisc(_currentAssistTarget->position(), 1.0f));
}

// Zones

ENGINE_TYPE(AITask_Zone, AITask) {}

void AITask_Zone::Initialize() {
    owner->aiMovementController->ClearPathEvent.AddUnique(this, &AITask_Zone::ClearCooldownTime);
}

void AITask_Zone::MoveAndLinger(Vec3 destination, float leastSeconds, float mostSeconds) {
    MoveTo(destination);
    // The wait counts from planning, not from arrival: after a draw of 2.5 seconds, a 1 second
    // walk leaves 1.5 seconds of standing, while a 4 second walk leaves none.
    _calculatePathCooldown = {Random::game().Range(leastSeconds, mostSeconds)};
}

ENGINE_TYPE(AITask_Capture, AITask_Zone) {}

void AITask_Capture::Initialize() {
    AITask_Zone::Initialize();
    priority = owner->aiBasicData().captureTaskDefaultPriority;
}

void AITask_Capture::OnQuit() {
    AITask::OnQuit();
    ClearZone();
}

CaptureZone* AITask_Capture::targetCaptureZone() const { return _targetCaptureZone.get(); }
void AITask_Capture::SetTargetZone(CaptureZone* zone) { _targetCaptureZone = zone; }

void AITask_Capture::ClearZone() {
    _targetCaptureZone = nullptr;
    ClearCooldownTime();
}

bool AITask_Capture::IsCurrentCaptureZoneComplete() const {
    // Having no target counts as complete, which makes MoveToSuitableCaptureZone ask the team for
    // one.
    return !_targetCaptureZone || _targetCaptureZone->controlTeam() == owner->team->teamId;
}

void AITask_Capture::MoveToSuitableCaptureZone() {
    if (IsCurrentCaptureZoneComplete()) {
        // Dropping the old zone also ends the wait there, so the bot can leave for the next zone
        // as soon as it has no path.
        ClearZone();
        SetTargetZone(owner->team->decision.GetSuitableCaptureZone(*owner));
    }
    MoveToCaptureZone(_targetCaptureZone.get());
}

void AITask_Capture::MoveToCaptureZone(const CaptureZone* zone) {
    // This also fills in for a null zone, so the warning below needs both to be missing.
    if (const CaptureZone* staying = owner->aiTaskController->stayingZone.get()) zone = staying;
    if (!zone) {
        engine::log::Warning("MoveToCaptureZone : zone is null, something wrong");
        return owner->aiMovementController->ClearCalculatedPath();
    }
    if (!isDueToMove()) return;
    MoveAndLinger(RandomPointInDisc(zone->node().position(), owner->aiBasicData().zoneDestinationOffsetRadius), 2.0f,
                  3.0f);
}

ENGINE_TYPE(AITask_DefendZone, AITask_Zone) {}

void AITask_DefendZone::Initialize() {
    AITask_Zone::Initialize();
    priority = owner->aiBasicData().defendZoneTaskDefaultPriority;
}

void AITask_DefendZone::DefendZone(int index) {
    if (!isDueToMove()) return;
    const CaptureZone* zone = owner->aiTaskController->stayingZone.get();
    if (!zone) zone = owner->team->captureZoneObservation.GetZone(index);
    if (zone) MoveAndLinger(PickPost(*zone), 0.5f, 2.0f);
}

Vec3 AITask_DefendZone::PickPost(const CaptureZone& zone) const {
    constexpr float kPatrolRadius = 4.0f;
    constexpr int kLeastMarksmanRange = 7;
    constexpr float kSpreadDegrees = 25.0f;

    const Vec3 center = zone.node().position();
    const GameEntity* enemy = owner->team->captureZoneObservation.GetNearestEnemyToCaptureZone(zone);
    if (!enemy) return RandomPointInDisc(center, kPatrolRadius);

    // The sign puts the post on the enemy's side or opposite. With the centre at (0, 0, 0), an
    // enemy at (10, 0, 0) and a draw of 2, a desired range of 5 gives (2, 0, 0) and one of 7 gives
    // (-2, 0, 0).
    const float side = owner->aiCharacterData().desiredAttackingRange < kLeastMarksmanRange ? 1.0f : -1.0f;
    const Vec3 post =
        center + engine::Normalized(enemy->node().position() - center) * (side * Random::game().Range(1.5f, 2.5f));
    // Turning about the centre spreads defenders by up to 25 degrees either way and keeps their
    // distance from it.
    return Vector3Helper::RotatePointAroundPivotOnAxisY(post, center,
                                                        Random::game().Range(-kSpreadDegrees, kSpreadDegrees));
}

// The controller

ENGINE_TYPE(AITaskController, AIComponent) {
    type.Field("taskBattle", &AITaskController::taskBattle);
    type.Field("taskAssist", &AITaskController::taskAssist);
    type.Field("taskDefendZone", &AITaskController::taskDefendZone);
    type.Field("taskCapture", &AITaskController::taskCapture);
}

void AITaskController::Initialize() {
    taskBattle->Initialize();
    taskAssist->Initialize();
    taskDefendZone->Initialize();
    taskCapture->Initialize();
}

void AITaskController::SetCurrentTask(AITask* task) {
    // A refusal is silent, so callers must ask again later. Clearing the task starts the cooldown
    // as well: a new task set within that second is ignored.
    if (_currentTask == task || _switchTaskCooldown.isRunning()) return;
    _switchTaskCooldown = {SwitchTaskMaxCooldownTime};
    // The old task quits before the new one starts, because quitting clears the shared path and
    // would wipe one planned in OnExecute.
    if (_currentTask) _currentTask->OnQuit();
    _currentTask = task;
    if (task) task->OnExecute();
}

}  // namespace kestrelfall
