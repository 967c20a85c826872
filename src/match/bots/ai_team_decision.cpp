/*
 * Chooses which zone a bot should go for, from the match time, the state of the zones and the
 * team's one steal member. SetDesiredTargetZone stores a zone that overrides the bot's tasks, or
 * null to leave them free; GetSuitableCaptureZone serves the capture task when it needs a new
 * target. AssignDesiredStealZoneMember has to run before the steal choices can apply. Zone indexes
 * 0, 1 and 2 follow the team's own priority order.
 */
#include "match/bots/ai_team_decision.h"

#include "engine/core/random.h"
#include "match/bots/ai_controller.h"
#include "match/bots/ai_data.h"
#include "match/bots/ai_movement_controller.h"
#include "match/bots/ai_perception.h"
#include "match/bots/ai_tasks.h"
#include "match/bots/ai_team.h"
#include "match/bots/environment_query_system.h"
#include "match/maps/capture_zone.h"

namespace kestrelfall {
namespace {

// Seconds into the match.
constexpr float kFirstChoiceTime = 5.0f;
constexpr float kOpeningTime = 10.0f;
constexpr float kUrgentTime = 30.0f;

/// Enemies this far outside a zone still guard it.
constexpr float kGuardRange = 3.0f;
/// A bot this near to the first zone takes it on its way.
constexpr float kPassingSqrDistance = 42.0f;
/// A capture that has got this far is worth finishing, or stopping.
constexpr float kCommittedProgress = 0.1f;
constexpr int kLeastPriorityToFinish = 5;
constexpr int kCautiousStealPriority = 5;
constexpr float kOpeningStealChance = 0.6f;
constexpr float kLateStealChance = 0.2f;

}  // namespace

AITeamDecision::AITeamDecision(const AITeam& team) : _team(team), _zones(team.captureZoneObservation) {}

AIController* AITeamDecision::stealZoneMember() const { return _stealZoneMember.get(); }

bool AITeamDecision::IsWithinGameTime(float seconds) { return AIController::ElapsedMatchTime() < seconds; }

void AITeamDecision::AssignDesiredStealZoneMember() {
    _stealZoneMember = nullptr;
    // Starting from 0 bars members whose priority is 0 or less, and a tie keeps the earlier one:
    // 3, 7, 7 picks the second member.
    int best = 0;
    for (const auto& member : _team.members) {
        if (!member || member->aiCharacterData().stealZonePriority <= best) continue;
        best = member->aiCharacterData().stealZonePriority;
        _stealZoneMember = member;
    }
}

void AITeamDecision::SetDesiredTargetZone(const AIController& member) const {
    member.aiTaskController->stayingZone = GetDesiredTargetZone(member);
}

CaptureZone* AITeamDecision::GetDesiredTargetZone(const AIController& member) const {
    if (IsWithinGameTime(kOpeningTime)) {
        if (!ShouldContestSecondZone(member)) return nullptr;
        // Tasks plan only while there is no path, so the old one must go before the bot can turn
        // to the second zone.
        member.aiMovementController->ClearCalculatedPath();
        return _zones.GetZone(1);
    }
    CaptureZone* first = _zones.GetZone(0);
    // The limit of 42 is a squared distance, about 6.5 units.
    const bool isPassingFirst =
        first && _zones.IsCapturable(*first) && SqrDistance(member, *first) < kPassingSqrDistance;
    return isPassingFirst && !_zones.IsMemberCapturingInProgress(member) ? first : GetNearestZoneAtStake(member);
}

/// A lone enemy is taking it, which is a fair fight.
bool AITeamDecision::ShouldContestSecondZone(const AIController& member) const {
    const CaptureZone* zone = _zones.GetZone(1);
    // IsEnemyTeam rejects team 0, so a zone whose dominant team is 0 does not qualify.
    return zone && _stealZoneMember == &member && zone->controlTeam() == 0 && _team.IsEnemyTeam(zone->dominantTeam()) &&
           _zones.EnemyCountNearToCaptureZone(*zone, kGuardRange) == 1;
}

CaptureZone* AITeamDecision::GetNearestZoneAtStake(const AIController& member) const {
    const bool isBehind = !_zones.HasCapturedHalfHighPriorityZones();
    // The nearest match is picked before its worth is tested. If it fails the tests below, the
    // result is null and farther zones are not considered.
    const CapturePoint* point = _zones.NearestPointToMember(member, [&](const CaptureZone& zone) {
        return _zones.IsTeamDominating(zone, 0.0f) || _zones.IsEnemyDominatingOwnedZone(zone, 0.0f) ||
               (isBehind && _zones.IsCapturable(zone));
    });
    if (!point) return nullptr;

    CaptureZone& zone = *point->captureZone;
    const bool isWorthFinishing =
        _zones.IsTeamDominating(zone, kCommittedProgress) && point->GetPriority(_team.teamId) >= kLeastPriorityToFinish;
    // Being behind becomes urgent from 30 seconds on; until then such a zone has to pass one of
    // the other tests.
    const bool isUrgent = _zones.IsEnemyDominatingOwnedZone(zone, kCommittedProgress) ||
                          (isBehind && _zones.IsCapturable(zone) && !IsWithinGameTime(kUrgentTime));
    // Both distances are measured from the bot: with the zone 5 units away and the nearest enemy
    // 6, 25 is less than 36 and the bot goes.
    const bool isNearerThanAnyEnemy = SqrDistance(member, zone) < member.aiTargetDetector->nearestEnemySqrDistance();
    return isWorthFinishing || isUrgent || isNearerThanAnyEnemy ? &zone : nullptr;
}

CaptureZone* AITeamDecision::GetSuitableCaptureZone(const AIController& member) const {
    if (IsWithinGameTime(kFirstChoiceTime)) {
        // With no human on the team, the steal member opens at the second zone with a chance of
        // 0.6; otherwise the first zone is chosen.
        const bool splitsOff = !_team.HasRealPlayerInTeam() && _stealZoneMember == &member &&
                               engine::Random::game().Value() < kOpeningStealChance;
        return _zones.GetZone(splitsOff ? 1 : 0);
    }
    return ShouldStealThirdZone(member) ? _zones.GetZone(2) : _zones.GetNearestZone(member, true);
}

bool AITeamDecision::ShouldStealThirdZone(const AIController& member) const {
    const CaptureZone* zone = _zones.GetZone(2);
    // Priority 5 is not enough, 6 is. The random draw comes last and is made afresh on each
    // request that passes the other tests.
    return zone && _zones.IsCapturable(*zone) && _stealZoneMember == &member &&
           member.aiCharacterData().stealZonePriority > kCautiousStealPriority &&
           !_zones.HasEnemyNearToCaptureZone(*zone, kGuardRange) && engine::Random::game().Value() < kLateStealChance;
}

}  // namespace kestrelfall
