#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace kestrelfall {

class AITeam;
class CapturePoint;
class CaptureZone;
class GameEntity;

/// The map's zones as one team sees them. An index is a place in the team's order of priority, the highest first.
class AITeamCaptureZoneObservation : public engine::Tracked {
public:
    using CapturePoints = std::vector<engine::Ref<CapturePoint>>;

    /// How near to its centre counts as in a zone.
    static constexpr float CaptureZoneRadius = 5.5f;

    AITeamCaptureZoneObservation(const AITeam& team, CapturePoints points);

    const CapturePoints& capturePoints() const { return _capturePoints; }
    /// Both null past the end.
    CapturePoint* GetCapturePoint(int index) const;
    CaptureZone* GetZone(int index) const;

    bool IsCaptured(const CaptureZone& zone) const;
    bool IsCapturable(const CaptureZone& zone) const { return !IsCaptured(zone); }
    int CapturedZoneCount() const;
    int GetCapturableZoneCount() const { return static_cast<int>(_capturePoints.size()) - CapturedZoneCount(); }
    bool HasCapturableZone() const { return GetCapturableZoneCount() > 0; }
    /// All of the more important half, rounded up.
    bool HasCapturedHalfHighPriorityZones() const;

    /// The team is taking it, and has got further than `minProgress`.
    bool IsTeamDominating(const CaptureZone& zone, float minProgress) const;
    bool IsTeamDominating(int index, float minProgress) const;
    /// The team is losing it, and the enemy has got further than `minProgress`.
    bool IsEnemyDominatingOwnedZone(const CaptureZone& zone, float minProgress) const;
    bool IsEnemyDominatingOwnedZone(int index, float minProgress) const;

    /// Null when no zone qualifies.
    CaptureZone* GetNearestZone(const engine::Component& member, bool onlyCapturable) const;
    bool IsStayingInCaptureZone(const engine::Component& member, float extraRange) const;
    bool IsMemberCapturingInProgress(const engine::Component& member) const;

    /// The dead count too, where they fell.
    int EnemyCountNearToCaptureZone(const CaptureZone& zone, float extraRange) const;
    bool HasEnemyNearToCaptureZone(const CaptureZone& zone, float extraRange) const {
        return EnemyCountNearToCaptureZone(zone, extraRange) > 0;
    }
    GameEntity* GetNearestEnemyToCaptureZone(const CaptureZone& zone) const;

    /// Of the zones for which `counts` holds, the point of the nearest; null without any.
    CapturePoint* NearestPointToMember(const engine::Component& member,
                                       const std::function<bool(const CaptureZone&)>& counts) const;

private:
    const AITeam& _team;
    CapturePoints _capturePoints;
};

}  // namespace kestrelfall
