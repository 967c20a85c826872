/*
 * Runs a bot's fight: it picks the target, judges the bot's condition, and plans the moves for
 * chasing, keeping away, circling and fleeing. Each move first sets the battle state, which throws
 * away the old path on a change, and then plans a new path if none is left. The skill behaviours
 * read that state to decide on their chances. Initialize must run first, since the ranges used
 * here are read there once.
 */
#include "match/bots/ai_task_battle.h"

#include "engine/core/random.h"
#include "entities/abilities/ability_action.h"
#include "entities/core/game_character.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/entity_targeting_controller.h"
#include "match/bots/ai_controller.h"
#include "match/bots/ai_data.h"
#include "match/bots/ai_movement_controller.h"
#include "match/bots/ai_perception.h"
#include "match/bots/ai_team.h"
#include "match/bots/environment_query_system.h"
#include "match/bots/vector3_helper.h"
#include "match/core/game_core.h"
#include "match/roster/game_players_manager.h"

namespace kestrelfall {
namespace {

using engine::Vec3;

constexpr float kRetreatStep = 2.0f;
constexpr float kArcStepDegrees = 10.0f;
constexpr float kArcReversalChance = 0.3f;

float RangeOfAction(const GameCharacter& character, int slot) {
    const AbilityAction* action =
        character.actionController ? character.actionController->GetEquippedAction(slot) : nullptr;
    // Gives 0 for an empty slot or a character without an action controller.
    return action ? action->desiredRangeToUse : 0.0f;
}

float SumOfSqrDistances(const SafePoint& point, std::span<const engine::Ref<GameEntity>> characters) {
    float sum = 0.0f;
    for (const auto& character : characters) {
        if (IsActive(character)) sum += SqrDistance(point, *character);
    }
    return sum;
}

}  // namespace

ENGINE_TYPE(AITask_Battle, AITask) {}

void AITask_Battle::Initialize() {
    priority = owner->aiBasicData().battleTaskDefaultPriority;
    _desiredAttackingRange = static_cast<float>(owner->aiCharacterData().desiredAttackingRange);
    // Slots 0 and 1 must be equipped by now; a later change of action does not reach these two
    // ranges.
    _normalAttackRange = RangeOfAction(owner->gameChar(), 0);
    _ultimateRange = RangeOfAction(owner->gameChar(), 1);
}

void AITask_Battle::OnQuit() {
    AITask::OnQuit();
    SetCurrentState(AIBattleState::None);
    SetAttackingTarget(nullptr);
}

void AITask_Battle::SetCurrentState(AIBattleState state) {
    // The cooldown keeps the bot from flipping between states, and it holds back every change,
    // including the one to Flee.
    if (state == _currentState || _switchStateCooldown.isRunning()) return;
    _switchStateCooldown = {SwitchStateMaxCooldownTime};
    _currentState = state;
    owner->aiMovementController->ClearCalculatedPath();
}

// The target

void AITask_Battle::SetAttackingTarget(engine::Node* target) {
    if (_currentAttackingTarget != target) {
        _currentAttackingTarget = target;
        // Weighed only when the target changes, and against the nearest enemy's range rather than
        // the target's. With a desired range of 8 against 3 the bot keeps its distance.
        const bool outranges = owner->aiEnemyObservation->GetNearestTargetAttackRange() < _desiredAttackingRange;
        _stayDistanceFromTarget = target && (owner->aiCharacterData().alwaysStayDistance || outranges);
        owner->aiMovementController->SetMovingTarget(target);
    }
    // Tested on repeated calls as well, so a target that goes inactive later is let go.
    if (target && !target->activeInHierarchy()) _currentAttackingTarget = nullptr;
}

void AITask_Battle::SetNearestEnemyAsTarget() {
    // Without a nearest enemy the previous target is kept.
    if (const GameEntity* enemy = owner->aiTargetDetector->nearestEnemy()) SetAttackingTarget(&enemy->node());
}

void AITask_Battle::SetHighPriorityEnemyAsTarget() {
    constexpr float kLeash = AITeamCaptureZoneObservation::CaptureZoneRadius;
    const GameEntity* enemy = owner->aiTargetDetector->highestPriorityEnemy();
    // While staying in a zone the bot ignores a priority enemy farther from itself than the zone's
    // radius, so that it is not lured away.
    if (!enemy || (owner->aiTaskController->stayingZone && SqrDistance(*owner, *enemy) > kLeash * kLeash)) {
        return SetNearestEnemyAsTarget();
    }
    SetAttackingTarget(&enemy->node());
}

bool AITask_Battle::IsTargetWithin(float range) const {
    return _currentAttackingTarget &&
           Vector3Helper::IsWithinDistance(&owner->node(), _currentAttackingTarget.get(), range);
}

bool AITask_Battle::IsTargetAcrossDesiredAttackZone() const {
    // True once the target is past the inner edge of the zone: with a range of 8 and a width of 2,
    // that is within 6.
    return IsTargetWithin(_desiredAttackingRange - owner->aiBasicData().desiredAttackZoneWidth);
}

bool AITask_Battle::IsAutoAimingCurrentTarget() const {
    const EntityTargetingController* targeting = owner->gameChar().targetingController.get();
    // Also true when neither side has a target, as null equals null.
    return _currentAttackingTarget == (targeting ? targeting->currentTarget() : nullptr);
}

bool AITask_Battle::ShouldAttackHighPriorityTarget() const { return owner->aiCharacterData().attackHighPriorityTarget; }

bool AITask_Battle::IsOwnStatusBad() const {
    constexpr float kLeastShooterRange = 4.0f;
    const GameEntity* enemy = owner->aiTargetDetector->nearestEnemy();
    // A nearly beaten enemy overrides everything below, even the bot's own low hp.
    if (enemy && enemy->hpRatio() < 0.3f) return false;

    const GameCharacter& self = owner->gameChar();
    const bool isSpent = self.mpRatio() < 0.2f && self.ultimateChargeRatio() < 0.8f;
    // Lack of mp and charge counts only for bots with a range of 4 or more. At range 8, mp 0.1 and
    // charge 0.5 are bad, but a charge of 0.9 is not.
    return self.hpRatio() < 0.2f || (_desiredAttackingRange >= kLeastShooterRange && isSpent);
}

// Moving

bool AITask_Battle::BeginManoeuvre(AIBattleState state) {
    SetCurrentState(state);
    // In an unchanged state this holds off until the current path is used up, so a move is not
    // planned anew in each pass.
    return _currentAttackingTarget && !hasPath();
}

void AITask_Battle::SetPathToAttackingTarget() {
    // The target is tested first here, so the state does not turn to Chasing without one.
    if (!_currentAttackingTarget || !BeginManoeuvre(AIBattleState::Chasing)) return;
    MoveWithinStayingZone(_currentAttackingTarget->position());
}

void AITask_Battle::SetPathToRunFromAttackingTarget() {
    if (!BeginManoeuvre(AIBattleState::StayingDistance)) return;
    const Vec3 position = owner->node().position();
    // From 3 to the right of the target, the bot heads for 5 to the right.
    MoveWithinStayingZone(position + engine::Normalized(position - _currentAttackingTarget->position()) * kRetreatStep);
}

void AITask_Battle::SetPathMovingInArc() {
    if (!BeginManoeuvre(AIBattleState::MovingArc)) return;
    // The direction is kept between steps, so the bot mostly goes on circling the same way. At a
    // distance of 6, one step of 10 degrees is about 1.05 long.
    if (engine::Random::game().Value() < kArcReversalChance) _currentArcDirection = -_currentArcDirection;
    MoveWithinStayingZone(Vector3Helper::RotatePointAroundPivotOnAxisY(
        owner->node().position(), _currentAttackingTarget->position(), _currentArcDirection * kArcStepDegrees));
}

void AITask_Battle::MoveToSafestPoint() {
    SetCurrentState(AIBattleState::Flee);
    // Uses MoveTo, not MoveWithinStayingZone, so flight is not held to the zone.
    if (const SafePoint* point = hasPath() ? nullptr : GetSafestPoint()) MoveTo(point->node().position());
}

SafePoint* AITask_Battle::GetSafestPoint() const {
    const auto friends = GameCore::PlayersManager()->GetCharactersOfTeam(owner->team->teamId);
    SafePoint* safest = nullptr;
    float bestScore = -engine::kInfinity;
    for (const auto& point : EnvironmentQuerySystem::instance()->safePoints) {
        // Far from enemies and close to friends scores best. Enemies at 10 and 10 with a friend at
        // 5 give 200 - 25 = 175; enemies at 8 and 12 with a friend at 10 give 208 - 100 = 108, so
        // the first point wins.
        const float score = SumOfSqrDistances(*point, owner->team->enemies) - SumOfSqrDistances(*point, friends);
        // On a tie the earlier point stays. With no points the result is null, and
        // MoveToSafestPoint plans nothing.
        if (score <= bestScore) continue;
        bestScore = score;
        safest = point.get();
    }
    return safest;
}

}  // namespace kestrelfall
