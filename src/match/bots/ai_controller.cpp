/*
 * Wires a bot's parts together and connects them to the behaviour tree. The first frame finds the
 * character above the bot, joins a team, initializes the parts and only then enables the tree. The
 * tree works through the named leaves built here: conditions ask the parts, actions change them.
 * What a pass leaves in the movement and action controllers is read back by GenerateInput. The
 * time between the starts of two passes is measured here as well, and the movement controller uses
 * it as its time step.
 */
#include "match/bots/ai_controller.h"

#include "engine/core/data_error.h"
#include "engine/core/registry.h"
#include "entities/core/game_character.h"
#include "entities/motion/player_controller.h"
#include "match/bots/ai_action_controller.h"
#include "match/bots/ai_data.h"
#include "match/bots/ai_movement_controller.h"
#include "match/bots/ai_perception.h"
#include "match/bots/ai_skill_behaviour.h"
#include "match/bots/ai_task_battle.h"
#include "match/bots/ai_tasks.h"
#include "match/bots/ai_team.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/modes/game_mode_controller.h"

namespace kestrelfall {
namespace {

// In seconds of the mode's elapsed time.
constexpr float kStartDelay = 0.5f;

// Null when there is no manager, and also when the manager has no mode controller yet, so callers
// check the result.
const GameModeController* CurrentMode() {
    const GameManager* manager = GameCore::GameManager();
    return manager ? manager->gameModeController() : nullptr;
}

/// A leaf that calls a method of one of the bot's parts.
template <class Part, class Method, class... Arguments>
auto Leaf(engine::Ref<Part> part, Method method, Arguments... arguments) {
    // The reference, the method and the arguments are copied into the leaf, but the part is
    // dereferenced anew at each call. The part must therefore still exist whenever the tree runs
    // the leaf.
    return [=] { return std::invoke(method, *part, arguments...); };
}

}  // namespace

ENGINE_TYPE(AIComponent, engine::Component) { type.Field("owner", &AIComponent::owner); }

// The parts come from the template through these fields. `team` is not among them, as it is set at
// run time.
ENGINE_TYPE(AIController, engine::Component) {
    type.Field("aiTaskController", &AIController::aiTaskController);
    type.Field("aiMovementController", &AIController::aiMovementController);
    type.Field("aiActionController", &AIController::aiActionController);
    type.Field("aiTargetDetector", &AIController::aiTargetDetector);
    type.Field("aiEnemyObservation", &AIController::aiEnemyObservation);
    type.Field("aiSkillBehaviour", &AIController::aiSkillBehaviour);
    type.Field("behaviour", &AIController::behaviour);
}

// These accessors dereference what OnFirstFrame stored, without a check. They also need a
// character whose definition has AICharacterData, and for the first one that data must name its
// AIBasicData.
const AIBasicData& AIController::aiBasicData() const { return *_aiCharacterData->aiBasicData; }
const AICharacterData& AIController::aiCharacterData() const { return *_aiCharacterData; }
PlayerController& AIController::playerController() const { return *_playerController; }
GameCharacter& AIController::gameChar() const { return *_gameChar; }

// The order is strict: the character comes first because its data and team id are needed next,
// then the team, then the parts, and the tree last.
void AIController::OnFirstFrame() {
    _playerController = node().GetInParents<PlayerController>();
    _gameChar = _playerController->character;
    _aiCharacterData = AICharacterData::Of(*_gameChar);

    AITeamsManager* teams = AITeamsManager::instance();
    // Without a manager the bot would have no team, and MakeLeaves and the movement code both
    // dereference `team`.
    if (!teams) throw engine::DataError("A match scene with bots needs an AITeamsManager");
    teams->AddMember(*this, _gameChar->teamId);
    // Death drops the current task, so that a respawned bot does not resume what it was doing when
    // it died.
    _gameChar->DeathEvent.Add(aiTaskController.get(), &AITaskController::ClearCurrentTask);

    // The movement controller's Initialize reaches the motor through playerController(), so it
    // cannot run before the lookups above.
    aiMovementController->Initialize();
    aiTargetDetector->Initialize();
    aiTaskController->Initialize();
    aiSkillBehaviour->Initialize();

    // The first pass measures its interval from here, which keeps the time spent on setting up out
    // of it.
    _behaviourTreeLastStartLoopTime = engine::Clock::time();
    // Comes last, since passes use the team and every part initialized above.
    behaviour->setEnabled(true);
}

/// Back from a pause, after a respawn or while a player had the character: the time that passed belongs to no pass,
/// and would otherwise count as one long pass, which every rate reads as a certainty.
void AIController::OnEnable() { _behaviourTreeLastStartLoopTime = engine::Clock::time(); }

void AIController::OnFrame() {
    // The bot must sit exactly on its character: the movement code measures its distance to
    // corners, and whether it stood still, from this node's position.
    if (node().localPosition() != engine::Vec3()) node().setLocalPosition({});
}

// Buttons keep their state from one pass to the next, so frames between two passes get the same
// ones again. The array's order is that of the action controller's Button enum: attack, ultimate,
// skill. The fourth has no enumerator there, so it is never pressed.
PlayerInput AIController::GenerateInput() {
    const auto [action1, action2, action3, action4] = aiActionController->GetButtonStates();
    return {.movementAxis = aiMovementController->GetMovementInput(),
            .buttonState_Action1 = action1,
            .buttonState_Action2 = action2,
            .buttonState_Action3 = action3,
            .buttonState_Action4 = action4};
}

bool AIController::CheckGameStarted() {
    if (_isGameStarted) return true;
    const GameModeController* mode = CurrentMode();
    // Stores the answer as it returns it, so a mode that goes away later does not turn it back to
    // false. An elapsed time of exactly 0.5 is still too early, as is any time while startTime is
    // 0.
    return _isGameStarted = mode && mode->startTime > 0.0f && mode->elapsedTime() > kStartDelay;
}

// Gives 0 when there is no mode, the same as for a game that has just begun.
float AIController::ElapsedMatchTime() {
    const GameModeController* mode = CurrentMode();
    return mode ? mode->elapsedTime() : 0.0f;
}

// Must run before the other leaves of a pass, because the timers for blocked and stuck bots add
// this interval. With a last start at 10.0 and a time of 10.25, the interval becomes 0.25 and
// 10.25 is kept for the next pass.
void AIController::OnStartBehaviourTree() {
    const float now = engine::Clock::time();
    _behaviourTreeUpdateInterval = now - std::exchange(_behaviourTreeLastStartLoopTime, now);
}

// Needs `team` and the task controller's tasks to be set, since it reads through them while it
// builds the leaves.
engine::BehaviourLeaves AIController::MakeLeaves() {
    using Battle = AITask_Battle;
    using Buttons = AIActionController;
    using Zones = AITeamCaptureZoneObservation;
    // These references are copied into the leaves. Giving the controller another part afterwards
    // would not change the leaves that were already built.
    const engine::Ref self(this);
    const auto tasks = aiTaskController;
    const auto battle = tasks->taskBattle;
    const auto assist = tasks->taskAssist;
    const auto defend = tasks->taskDefendZone;
    const auto capture = tasks->taskCapture;
    const auto movement = aiMovementController;
    const auto buttons = aiActionController;
    const engine::Ref<Zones> zones(team->captureZoneObservation);

    engine::BehaviourLeaves leaves;
    // The strings are the names the tree knows the leaves by, independent of the C++ names beside
    // them. The four priorities give the tree values to compare rather than a yes or no. Zones are
    // passed by index, so A is 0 and B is 1.
    leaves.conditions = {
        {"var_TaskBattlePriority", Leaf(battle, &AITask::priority)},
        {"var_TaskAssistPriority", Leaf(assist, &AITask::priority)},
        {"var_TaskDefendZonePriority", Leaf(defend, &AITask::priority)},
        {"var_TaskCapturePriority", Leaf(capture, &AITask::priority)},
        {"var_HasDetectedEnemy", Leaf(aiEnemyObservation, &AIEnemyObservation::HasDetectedEnemy)},
        {"var_IsTargetInNormalAttackRange", Leaf(battle, &Battle::IsTargetInNormalAttackRange)},
        {"var_IsTargetInUltimateRange", Leaf(battle, &Battle::IsTargetInUltimateRange)},
        {"var_IsTargetInDesiredAttackRange", Leaf(battle, &Battle::IsTargetInDesiredAttackRange)},
        {"var_IsTargetAcrossDesiredAttackZone", Leaf(battle, &Battle::IsTargetAcrossDesiredAttackZone)},
        {"var_IsAutoAimingCurrentTarget", Leaf(battle, &Battle::IsAutoAimingCurrentTarget)},
        {"var_IsUltimateReady", Leaf(buttons, &Buttons::IsUltimateReady)},
        {"var_HasMovingTarget", Leaf(movement, &AIMovementController::HasMovingTarget)},
        {"var_ShouldStayDesiredDistanceFromTarget", Leaf(battle, &Battle::ShouldStayDistanceFromTarget)},
        {"var_IsOwnTeamPowerWeak", Leaf(aiEnemyObservation, &AIEnemyObservation::IsOwnTeamPowerWeak)},
        {"var_IsOwnStatusBad", Leaf(battle, &Battle::IsOwnStatusBad)},
        {"var_IsEnemyNearEnough", Leaf(aiEnemyObservation, &AIEnemyObservation::IsEnemyNearEnough)},
        {"var_ShouldAttackHighPriorityTarget", Leaf(battle, &Battle::ShouldAttackHighPriorityTarget)},
        {"var_HasCapturableZone", Leaf(zones, &Zones::HasCapturableZone)},
        {"var_HasCapturedHalfHighPriorityZones", Leaf(zones, &Zones::HasCapturedHalfHighPriorityZones)},
        {"var_IsEnemyDominatingZoneA", [zones] { return zones->IsEnemyDominatingOwnedZone(0, 0.0f); }},
        {"var_IsEnemyDominatingZoneB", [zones] { return zones->IsEnemyDominatingOwnedZone(1, 0.0f); }},
        {"var_IsCapturingInProgress", [this, zones] { return zones->IsMemberCapturingInProgress(*this); }},
        {"var_ShouldAssistTeammate", Leaf(assist, &AITask_Assist::ShouldAssistTeammate)},
        {"var_HasTeammateNearbyInFight", Leaf(assist, &AITask_Assist::HasTeammateNearbyInFight)},
        {"var_IsGameStarted", Leaf(self, &AIController::CheckGameStarted)},
    };
    // Actions change the parts and leave their results there. A pass has to bracket its movement
    // and button actions with the matching Initialize and Finalize leaves, because Initialize
    // wipes the earlier input and Finalize completes the new one. Lambdas stand where the bot
    // itself must be passed; they hold a plain `this`, so the leaves must not outlive the
    // controller.
    leaves.actions = {
        {"NodeAction_OnStartBehaviourTree", Leaf(self, &AIController::OnStartBehaviourTree)},
        {"NodeAction_OnEndBehaviourTree", [] {}},
        {"NodeAction_UpdateTargetsInfo", Leaf(aiTargetDetector, &AITargetDetector::UpdateTargetInfos)},
        {"NodeAction_SetDesiredTargetZone", [this] { team->decision.SetDesiredTargetZone(*this); }},
        {"NodeAction_SetCurrentTaskToBattle", Leaf(tasks, &AITaskController::SetCurrentTask, battle.get())},
        {"NodeAction_SetCurrentTaskToAssist", Leaf(tasks, &AITaskController::SetCurrentTask, assist.get())},
        {"NodeAction_SetCurrentTaskToDefendZone", Leaf(tasks, &AITaskController::SetCurrentTask, defend.get())},
        {"NodeAction_SetCurrentTaskToCapture", Leaf(tasks, &AITaskController::SetCurrentTask, capture.get())},
        {"NodeAction_MovementInputInitialize", Leaf(movement, &AIMovementController::MovementInputInitialize)},
        {"NodeAction_MovementInputFinalize", Leaf(movement, &AIMovementController::MovementInputFinalize)},
        {"NodeAction_SetNormalAttackInput", Leaf(buttons, &Buttons::SetNormalAttackInput)},
        {"NodeAction_SetUltimateInput", Leaf(buttons, &Buttons::SetUltimateInput)},
        {"NodeAction_SetSkillInput", Leaf(buttons, &Buttons::SetSkillInput)},
        {"NodeAction_ActionInputInitialize", Leaf(buttons, &Buttons::ActionInputInitialize)},
        {"NodeAction_ActionInputFinalize", Leaf(buttons, &Buttons::ActionInputFinalize)},
        {"NodeAction_AutoUseSkill", Leaf(aiSkillBehaviour, &AISkillBehaviour::AutoUseSkill)},
        {"NodeAction_SetNearestEnemyAsTarget", Leaf(battle, &Battle::SetNearestEnemyAsTarget)},
        {"NodeAction_SetHighPriorityEnemyAsTarget", Leaf(battle, &Battle::SetHighPriorityEnemyAsTarget)},
        {"NodeAction_SetPathToAttackingTarget", Leaf(battle, &Battle::SetPathToAttackingTarget)},
        {"NodeAction_SetPathToRunFromAttackingTarget", Leaf(battle, &Battle::SetPathToRunFromAttackingTarget)},
        {"NodeAction_SetPathMovingInArc", Leaf(battle, &Battle::SetPathMovingInArc)},
        {"NodeAction_StopMoving", Leaf(movement, &AIMovementController::ClearCalculatedPath)},
        {"NodeAction_MoveToSafestPoint", Leaf(battle, &Battle::MoveToSafestPoint)},
        {"NodeAction_MoveToSuitableCaptureZone", Leaf(capture, &AITask_Capture::MoveToSuitableCaptureZone)},
        {"NodeAction_DefendZoneA", Leaf(defend, &AITask_DefendZone::DefendZone, 0)},
        {"NodeAction_DefendZoneB", Leaf(defend, &AITask_DefendZone::DefendZone, 1)},
        {"NodeAction_DefendZoneC", Leaf(defend, &AITask_DefendZone::DefendZone, 2)},
        {"NodeAction_SetPathToTeammate", Leaf(assist, &AITask_Assist::SetPathToAssistTeammate)},
    };
    return leaves;
}

}  // namespace kestrelfall
