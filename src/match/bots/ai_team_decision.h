#pragma once

#include "engine/core/ref.h"

namespace kestrelfall {

class AIController;
class AITeam;
class AITeamCaptureZoneObservation;
class CaptureZone;

/// Which zone each of a team's bots should be at.
class AITeamDecision {
public:
    explicit AITeamDecision(const AITeam& team);

    /// The one bot that may be sent to a lesser zone alone; null when nobody is cut out for it.
    AIController* stealZoneMember() const;
    void AssignDesiredStealZoneMember();

    /// The zone that the bot should not leave even to fight; null when it is free to roam.
    CaptureZone* GetDesiredTargetZone(const AIController& member) const;
    /// Makes that its staying zone.
    void SetDesiredTargetZone(const AIController& member) const;

    /// Where a bot with nothing better to do should go and capture; null when the team holds every zone.
    CaptureZone* GetSuitableCaptureZone(const AIController& member) const;

private:
    static bool IsWithinGameTime(float seconds);
    bool ShouldContestSecondZone(const AIController& member) const;
    bool ShouldStealThirdZone(const AIController& member) const;
    CaptureZone* GetNearestZoneAtStake(const AIController& member) const;

    const AITeam& _team;
    const AITeamCaptureZoneObservation& _zones;
    engine::Ref<AIController> _stealZoneMember;
};

}  // namespace kestrelfall
