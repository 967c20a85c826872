/*
 * Decides once a pass whether a bot presses its skill button, by rolling against a chance that
 * depends on its current task, its battle state and its mp. AutoUseSkill leads to TryUseSkill,
 * which asks the variant's GetChanceToUseSkill and presses the button if the roll wins. Toggle
 * skills also need a second press: while working out the chance, their variants leave a proposed
 * time or mp limit, which AutoUseSkill adopts on a press and CheckDeactivateSkill later tests.
 * Toggles stay idle unless Initialize has found a toggle skill.
 */
#include "match/bots/ai_skill_behaviour.h"

#include <algorithm>

#include "engine/core/random.h"
#include "entities/abilities/ability_action_toggle_skill.h"
#include "entities/core/game_character.h"
#include "entities/motion/character_action_controller.h"
#include "match/bots/ai_action_controller.h"
#include "match/bots/ai_controller.h"
#include "match/bots/ai_perception.h"
#include "match/bots/ai_team.h"

namespace kestrelfall {

using engine::Random;
using enum AIBattleState;

ENGINE_TYPE(AISkillBehaviour, AIComponent) {
    type.Field("skillMaxCooldownTime", &AISkillBehaviour::skillMaxCooldownTime);
}

bool AISkillBehaviour::TryUseSkill() {
    if (_skillCooldown.isRunning()) return false;
    // Drawn before the chance is asked for, because some variants draw a limit from the same
    // generator while giving their chance; swapping the two would change which number goes where.
    const float roll = Random::game().Value();
    // A chance of 1 wins against any roll below 1, but the cooldown above still comes before it.
    if (roll >= GetChanceToUseSkill()) return false;
    owner->aiActionController->SetSkillInput();
    // Starts only after a press, so a lost roll may be tried again in the next pass.
    _skillCooldown = {skillMaxCooldownTime};
    return true;
}

// The ratio is cut down to whole steps: 0.57 gives 5, and anything under 0.1 gives 0.
int AISkillBehaviour::mpLevel() const { return engine::FloorToInt(owner->gameChar().mpRatio() * 10.0f); }

float AISkillBehaviour::GetValuePerUpdateOnMpRatio(const ValueCurve& curve) const {
    // Turns uses a second into a chance for one pass, so that the pass interval does not change
    // how often the skill is used. A curve value of 0.5 with passes 0.2 seconds apart gives 0.1.
    return curve.GetValue(mpLevel()) * owner->behaviourTreeUpdateInterval();
}

float AISkillBehaviour::GetRandomValueBetweenCurvesOnMpRatio(const ValueCurve& min, const ValueCurve& max) const {
    return Random::game().Range(min.GetValue(mpLevel()), max.GetValue(mpLevel()));
}

bool AISkillBehaviour::IsGameJustStarted() { return AIController::ElapsedMatchTime() < 5.0f; }

bool AISkillBehaviour::IsAtZone() const {
    // The margin of 2 is wider than the 0 in HasWonOpeningRace, so a toggle is no longer started
    // close to the zone, but is forced off only once the bot is in it.
    return owner->team->captureZoneObservation.IsStayingInCaptureZone(*owner, 2.0f);
}

bool AISkillBehaviour::IsHeadingForZone() const {
    const AITaskController& tasks = *owner->aiTaskController;
    return tasks.taskCapture->executing() || tasks.taskDefendZone->executing();
}

bool AISkillBehaviour::IsInBattle() const { return owner->aiTaskController->taskBattle->executing(); }

bool AISkillBehaviour::IsInBattle(AIBattleState state) const {
    // The state alone would not do: SetCurrentState refuses a change while its cooldown runs, even
    // the one to None on quitting, so an old state can outlast the task.
    return IsInBattle() && owner->aiTaskController->taskBattle->currentState() == state;
}

// Dash

ENGINE_TYPE(AISkillBehaviour_Dash, AISkillBehaviour) {
    using Dash = AISkillBehaviour_Dash;
    type.Field("dashToCapture", &Dash::dashToCapture);
    type.Field("dashToCaptureCurve", &Dash::dashToCaptureCurve);
    type.Field("dashInChasingEnemy", &Dash::dashInChasingEnemy);
    type.Field("dashInChasingEnemyCurve", &Dash::dashInChasingEnemyCurve);
    type.Field("dashToFlee", &Dash::dashToFlee);
    type.Field("dashToFleeCurve", &Dash::dashToFleeCurve);
    type.Field("onGameStartDashToCapture", &Dash::onGameStartDashToCapture);
    type.Field("onGameStartDashToCaptureCurve", &Dash::onGameStartDashToCaptureCurve);
}

float AISkillBehaviour_Dash::GetChanceToUseSkill() {
    if (IsAtZone()) return 0.0f;
    if (IsHeadingForZone()) {
        // During the opening this curve replaces the ordinary one, and it works even with
        // dashToCapture off. Afterwards the choice falls to the line below.
        if (onGameStartDashToCapture && IsGameJustStarted()) {
            return GetValuePerUpdateOnMpRatio(onGameStartDashToCaptureCurve);
        }
        return dashToCapture ? GetValuePerUpdateOnMpRatio(dashToCaptureCurve) : 0.0f;
    }
    // Needs the nearest enemy within the bot's own desired range, so a chase from farther off gets
    // no dash.
    if (dashInChasingEnemy && IsInBattle(Chasing) && owner->aiEnemyObservation->CanAttackCurrentTarget()) {
        return GetValuePerUpdateOnMpRatio(dashInChasingEnemyCurve);
    }
    // Fleeing alone is not enough: some enemy must be aiming at the bot from within its own range.
    if (dashToFlee && IsInBattle(Flee) && owner->aiEnemyObservation->MayAttackedByEnemy()) {
        return GetValuePerUpdateOnMpRatio(dashToFleeCurve);
    }
    return 0.0f;
}

// Toggles

ENGINE_TYPE(AISkillBehaviour_ToggleSkill, AISkillBehaviour) {
    type.Field("toggleOffType", &AISkillBehaviour_ToggleSkill::toggleOffType);
    type.Field("minActivateDuration", &AISkillBehaviour_ToggleSkill::minActivateDuration);
}

void AISkillBehaviour_ToggleSkill::Initialize() {
    constexpr int kSkillSlot = 2;
    AbilityAction* action = owner->gameChar().actionController->GetEquippedAction(kSkillSlot);
    // For any other kind of action _skill stays empty. AutoUseSkill then never presses, so
    // CheckDeactivateSkill returns before it would dereference _skill.
    if (action && action->node().Get<AbilityAction_ToggleSkill>()) _skill = action;
}

void AISkillBehaviour_ToggleSkill::OnFrame() {
    // The base counts the cooldown between uses; without this call it would not be counted for
    // toggles.
    AISkillBehaviour::OnFrame();
    _toggleOffCountdown.CountFrame();
}

void AISkillBehaviour_ToggleSkill::AutoUseSkill() {
    // TryUseSkill must stay last, since it presses the button: a press while the skill is on would
    // switch it off.
    if (!_skill || _toggleSkillActivating || _skill->isStarted() || !TryUseSkill()) return;
    _toggleSkillActivating = true;
    _activateSkillTime = engine::Clock::time();
    // TryUseSkill has just had the chance worked out, so the pending values belong to the rule
    // that won. They are taken over only with a press; a proposal whose roll lost is simply
    // replaced by a later one.
    _toggleOffCountdown = {_pendingToggleOffCountdown};
    _toggleOffMpRatio = _pendingToggleOffMpRatio;
}

void AISkillBehaviour_ToggleSkill::CheckDeactivateSkill() {
    // Nothing is judged before the least duration is over, not even a forced stop, which gives the
    // skill time to show as started after the press.
    if (!_toggleSkillActivating || engine::Clock::time() - _activateSkillTime < minActivateDuration) return;
    // A skill that a stun, a death or another action has ended is found off: were the bot to wait for its own
    // condition, it might wait for ever, as the mp of a ride cut short only fills up again.
    const bool isOn = _skill->isStarted();
    if (isOn && !IsSpent() && !ShouldForceDeactivateSkill()) return;
    // Pressed only while the skill is on, as the same button would otherwise start it again.
    if (isOn) owner->aiActionController->SetSkillInput();
    _toggleSkillActivating = false;
}

bool AISkillBehaviour_ToggleSkill::IsSpent() const {
    // With a type of None no limit applies, and the skill runs until it is forced off or found
    // off. An mp limit of 0.3 is still kept at exactly 0.3 and is passed at 0.29.
    return (toggleOffType == ToggleOffType::Time && !_toggleOffCountdown.isRunning()) ||
           (toggleOffType == ToggleOffType::MpRatio && owner->gameChar().mpRatio() < _toggleOffMpRatio);
}

bool AISkillBehaviour_ToggleSkill::HasWonOpeningRace() const {
    // Holds only during the opening seconds, so a skill still on after them has to end by its own
    // limit or be found off.
    return IsGameJustStarted() && owner->team->captureZoneObservation.IsStayingInCaptureZone(*owner, 0.0f);
}

ENGINE_TYPE(AISkillBehaviour_Invisible, AISkillBehaviour_ToggleSkill) {
    using Invisible = AISkillBehaviour_Invisible;
    type.Field("useInvisibleInBattle", &Invisible::useInvisibleInBattle);
    type.Field("invisibleInBattleCurve", &Invisible::invisibleInBattleCurve);
    type.Field("invisibleInBattleToggleTimeMinCurve", &Invisible::invisibleInBattleToggleTimeMinCurve);
    type.Field("invisibleInBattleToggleTimeMaxCurve", &Invisible::invisibleInBattleToggleTimeMaxCurve);
    type.Field("InvisibleToFlee", &Invisible::InvisibleToFlee);
    type.Field("InvisibleToFleeCurve", &Invisible::InvisibleToFleeCurve);
    type.Field("invisibleInFleeToggleTimeMinCurve", &Invisible::invisibleInFleeToggleTimeMinCurve);
    type.Field("invisibleInFleeToggleTimeMaxCurve", &Invisible::invisibleInFleeToggleTimeMaxCurve);
    type.Field("onGameStartInvisibleToCapture", &Invisible::onGameStartInvisibleToCapture);
    type.Field("onGameStartInvisibleToCaptureCurve", &Invisible::onGameStartInvisibleToCaptureCurve);
    type.Field("onGameStartInvisibleToCaptureToggleTimeMinCurve",
               &Invisible::onGameStartInvisibleToCaptureToggleTimeMinCurve);
    type.Field("onGameStartInvisibleToCaptureToggleTimeMaxCurve",
               &Invisible::onGameStartInvisibleToCaptureToggleTimeMaxCurve);
}

float AISkillBehaviour_Invisible::GetChanceToUseSkill() {
    if (IsAtZone()) return 0.0f;
    // The first rule that fits decides alone: if its curve gives 0, the later ones are not asked.
    if (useInvisibleInBattle && IsClosingIn()) {
        return Propose(invisibleInBattleCurve, invisibleInBattleToggleTimeMinCurve,
                       invisibleInBattleToggleTimeMaxCurve);
    }
    if (onGameStartInvisibleToCapture && IsHeadingForZone() && IsGameJustStarted()) {
        return Propose(onGameStartInvisibleToCaptureCurve, onGameStartInvisibleToCaptureToggleTimeMinCurve,
                       onGameStartInvisibleToCaptureToggleTimeMaxCurve);
    }
    if (InvisibleToFlee && IsInBattle(Flee)) {
        return Propose(InvisibleToFleeCurve, invisibleInFleeToggleTimeMinCurve, invisibleInFleeToggleTimeMaxCurve);
    }
    return 0.0f;
}

float AISkillBehaviour_Invisible::Propose(const ValueCurve& rate, const ValueCurve& leastTime,
                                          const ValueCurve& mostTime) {
    // The drawn time matters only when toggleOffType is Time, as IsSpent does not read it
    // otherwise.
    _pendingToggleOffCountdown = GetRandomValueBetweenCurvesOnMpRatio(leastTime, mostTime);
    return GetValuePerUpdateOnMpRatio(rate);
}

ENGINE_TYPE(AISkillBehaviour_Ride, AISkillBehaviour_ToggleSkill) {
    using Ride = AISkillBehaviour_Ride;
    type.Field("rideToFlee", &Ride::rideToFlee);
    type.Field("rideToFleeCurve", &Ride::rideToFleeCurve);
    type.Field("rideToFleeToggleOffMpRatioMin", &Ride::rideToFleeToggleOffMpRatioMin);
    type.Field("rideToFleeToggleOffMpRatioMax", &Ride::rideToFleeToggleOffMpRatioMax);
    type.Field("onGameStartRideToCapture", &Ride::onGameStartRideToCapture);
    type.Field("onGameStartRideToCaptureCurve", &Ride::onGameStartRideToCaptureCurve);
    type.Field("onGameStartRideToCaptureToggleOffMpRatioMin", &Ride::onGameStartRideToCaptureToggleOffMpRatioMin);
    type.Field("onGameStartRideToCaptureToggleOffMpRatioMax", &Ride::onGameStartRideToCaptureToggleOffMpRatioMax);
}

float AISkillBehaviour_Ride::GetChanceToUseSkill() {
    if (IsAtZone()) return 0.0f;
    // Unlike the invisible skill, a ride has no rule for closing in on an enemy; it serves the
    // opening and flight.
    if (onGameStartRideToCapture && IsHeadingForZone() && IsGameJustStarted()) {
        return Propose(onGameStartRideToCaptureCurve, onGameStartRideToCaptureToggleOffMpRatioMin,
                       onGameStartRideToCaptureToggleOffMpRatioMax);
    }
    if (rideToFlee && IsInBattle(Flee)) {
        return Propose(rideToFleeCurve, rideToFleeToggleOffMpRatioMin, rideToFleeToggleOffMpRatioMax);
    }
    return 0.0f;
}

float AISkillBehaviour_Ride::Propose(const ValueCurve& rate, float leastMpRatio, float mostMpRatio) {
    // The limit is an mp ratio drawn straight from the two fields, not from curves, and it matters
    // only under MpRatio. If the bot already has less mp than the limit when it mounts, the ride
    // ends at the first look after minActivateDuration.
    _pendingToggleOffMpRatio = Random::game().Range(leastMpRatio, mostMpRatio);
    return GetValuePerUpdateOnMpRatio(rate);
}

ENGINE_TYPE(AISkillBehaviour_Shield, AISkillBehaviour_ToggleSkill) {
    using Shield = AISkillBehaviour_Shield;
    type.Field("useShieldInBattle", &Shield::useShieldInBattle);
    type.Field("shieldInBattleCurve", &Shield::shieldInBattleCurve);
    type.Field("shieldInBattleToggleTimeMinCurve", &Shield::shieldInBattleToggleTimeMinCurve);
    type.Field("shieldInBattleToggleTimeMaxCurve", &Shield::shieldInBattleToggleTimeMaxCurve);
    type.Field("forceUseShieldOnEnemyUltimate", &Shield::forceUseShieldOnEnemyUltimate);
}

float AISkillBehaviour_Shield::GetChanceToUseSkill() {
    constexpr float kSecondsAgainstUltimate = 5.0f;
    if (!IsInBattle()) return 0.0f;
    if (forceUseShieldOnEnemyUltimate && IsAimedByEnemyUltimate()) {
        // Five seconds is the longest wait under Time, not a promise: ShouldForceDeactivateSkill
        // ends the shield sooner once no attacker is in front, provided minActivateDuration has
        // passed.
        _pendingToggleOffCountdown = kSecondsAgainstUltimate;
        return 1.0f;
    }
    if (!useShieldInBattle || !IsClosingIn() || !IsAimedByFacingEnemy()) return 0.0f;
    _pendingToggleOffCountdown =
        GetRandomValueBetweenCurvesOnMpRatio(shieldInBattleToggleTimeMinCurve, shieldInBattleToggleTimeMaxCurve);
    return GetValuePerUpdateOnMpRatio(shieldInBattleCurve);
}

/// An empty charge means that the ultimate has just been let loose.
bool AISkillBehaviour_Shield::IsAimedByEnemyUltimate() const {
    return std::ranges::any_of(owner->aiEnemyObservation->GetAllEnemiesCanAttackOwner(), [](const GameEntity* enemy) {
        const auto* character = dynamic_cast<const GameCharacter*>(enemy);
        // An attacker at 0.3 of its hp or less does not count, nor does an entity that is no
        // GameCharacter.
        return character && character->ultimateChargeRatio() < 0.01f && character->hpRatio() > 0.3f;
    });
}

bool AISkillBehaviour_Shield::IsAimedByFacingEnemy() const {
    constexpr float kMostDegreesOff = 35.0f;
    const engine::Node& body = owner->gameChar().node();
    return std::ranges::any_of(owner->aiEnemyObservation->GetAllEnemiesCanAttackOwner(), [&](const GameEntity* enemy) {
        // Measures where the bot faces, not where the enemy does. With the bot facing along z, an
        // attacker 1 to the side and 2 ahead is about 27 degrees off and counts; one 2 to the side
        // and 2 ahead is at 45 and does not.
        return engine::Angle(body.forward(), enemy->node().position() - body.position()) < kMostDegreesOff;
    });
}

}  // namespace kestrelfall
