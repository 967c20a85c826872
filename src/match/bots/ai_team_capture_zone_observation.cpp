/*
 * Answers a team's questions about the map's zones: which are held, contested, near or threatened.
 * The constructor sorts the capture points once by the team's priority, and lookups by index use
 * that order. The other queries work out their answers on each call from the state of the zones
 * and the team's enemy list. Capture points must be non-null and have a zone, since the queries
 * dereference both.
 */
#include "match/bots/ai_team_capture_zone_observation.h"

#include <algorithm>

#include "entities/core/game_entity.h"
#include "match/bots/ai_component.h"
#include "match/bots/ai_team.h"
#include "match/bots/environment_query_system.h"
#include "match/bots/vector3_helper.h"
#include "match/maps/capture_zone.h"

namespace kestrelfall {
namespace {

using Observation = AITeamCaptureZoneObservation;

bool IsNearToCaptureZone(const engine::Component& who, const CaptureZone& zone, float extraRange) {
    // The extra range widens the radius: 3 turns 5.5 into 8.5.
    return Vector3Helper::IsWithinDistance(&who.node(), &zone.node(), Observation::CaptureZoneRadius + extraRange);
}

}  // namespace

Observation::AITeamCaptureZoneObservation(const AITeam& team, CapturePoints points)
    : _team(team), _capturePoints(std::move(points)) {
    // Equal priorities keep the map's order: priorities 3, 8, 3 become 8, then the first 3, then
    // the second.
    std::ranges::stable_sort(_capturePoints, std::greater(),
                             [&](const auto& point) { return point->GetPriority(team.teamId); });
}

CapturePoint* Observation::GetCapturePoint(int index) const {
    // A negative index gives null too, so GetZone can pass its index on without a range check.
    return index >= 0 && index < std::ssize(_capturePoints) ? _capturePoints[index].get() : nullptr;
}

CaptureZone* Observation::GetZone(int index) const {
    const CapturePoint* point = GetCapturePoint(index);
    return point ? point->captureZone.get() : nullptr;
}

bool Observation::IsCaptured(const CaptureZone& zone) const { return zone.controlTeam() == _team.teamId; }

int Observation::CapturedZoneCount() const {
    return static_cast<int>(
        std::ranges::count_if(_capturePoints, [this](const auto& point) { return IsCaptured(*point->captureZone); }));
}

bool Observation::HasCapturedHalfHighPriorityZones() const {
    // Adding one rounds up: 3 zones check the first 2, 4 also check 2, and 5 check 3. A map
    // without zones passes, as there is nothing to fail.
    return std::ranges::all_of(std::span(_capturePoints).first((_capturePoints.size() + 1) / 2),
                               [this](const auto& point) { return IsCaptured(*point->captureZone); });
}

bool Observation::IsTeamDominating(const CaptureZone& zone, float minProgress) const {
    // Requiring a capturable zone keeps this apart from IsEnemyDominatingOwnedZone, which needs a
    // captured one, so both cannot hold for the same zone. Progress must exceed the minimum:
    // passing 0 still rules out a zone with no progress.
    return IsCapturable(zone) && zone.dominantTeam() == _team.teamId && zone.captureProgress() > minProgress;
}

bool Observation::IsTeamDominating(int index, float minProgress) const {
    const CaptureZone* zone = GetZone(index);
    return zone && IsTeamDominating(*zone, minProgress);
}

bool Observation::IsEnemyDominatingOwnedZone(const CaptureZone& zone, float minProgress) const {
    return IsCaptured(zone) && _team.IsEnemyTeam(zone.dominantTeam()) && zone.captureProgress() > minProgress;
}

bool Observation::IsEnemyDominatingOwnedZone(int index, float minProgress) const {
    const CaptureZone* zone = GetZone(index);
    return zone && IsEnemyDominatingOwnedZone(*zone, minProgress);
}

CapturePoint* Observation::NearestPointToMember(const engine::Component& member,
                                                const std::function<bool(const CaptureZone&)>& counts) const {
    CapturePoint* nearest = nullptr;
    for (const auto& point : _capturePoints) {
        if (!counts(*point->captureZone)) continue;
        // The strict comparison leaves a tie with the earlier point, whose priority is higher or
        // equal.
        if (!nearest || SqrDistance(member, *point->captureZone) < SqrDistance(member, *nearest->captureZone)) {
            nearest = point.get();
        }
    }
    return nearest;
}

CaptureZone* Observation::GetNearestZone(const engine::Component& member, bool onlyCapturable) const {
    const CapturePoint* point =
        NearestPointToMember(member, [&](const CaptureZone& zone) { return !onlyCapturable || IsCapturable(zone); });
    return point ? point->captureZone.get() : nullptr;
}

bool Observation::IsStayingInCaptureZone(const engine::Component& member, float extraRange) const {
    const CaptureZone* zone = GetNearestZone(member, false);
    return zone && IsNearToCaptureZone(member, *zone, extraRange);
}

bool Observation::IsMemberCapturingInProgress(const engine::Component& member) const {
    const CaptureZone* zone = GetNearestZone(member, true);
    return zone && IsStayingInCaptureZone(member, 0.0f) && IsTeamDominating(*zone, 0.0f);
}

int Observation::EnemyCountNearToCaptureZone(const CaptureZone& zone, float extraRange) const {
    return static_cast<int>(std::ranges::count_if(
        _team.enemies, [&](const auto& enemy) { return enemy && IsNearToCaptureZone(*enemy, zone, extraRange); }));
}

GameEntity* Observation::GetNearestEnemyToCaptureZone(const CaptureZone& zone) const {
    // Unlike the count above, this passes over enemies that IsActive rejects. Callers must expect
    // null when none is left.
    return FindNearest(_team.enemies, zone, IsActive<GameEntity>);
}

}  // namespace kestrelfall
