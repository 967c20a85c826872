#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/physics/contact_listener.h"
#include "engine/scene/component.h"
#include "match/maps/capture_zone_stats.h"

namespace kestrelfall {

class GameEntity;

/// Passes on the contacts of the colliders on its node.
class CollisionMessageRelay : public engine::Component, public engine::ContactListener {
public:
    engine::Event<CollisionMessageRelay&, engine::Collider&> TriggerEnterEvent;
    engine::Event<CollisionMessageRelay&, engine::Collider&> TriggerExitEvent;
    engine::Event<CollisionMessageRelay&, const engine::Collision&> CollisionEnterEvent;
    engine::Event<CollisionMessageRelay&, const engine::Collision&> CollisionExitEvent;

    void OnTriggerEnter(engine::Collider& other) override { TriggerEnterEvent.Raise(*this, other); }
    void OnTriggerExit(engine::Collider& other) override { TriggerExitEvent.Raise(*this, other); }
    void OnCollisionEnter(const engine::Collision& collision) override { CollisionEnterEvent.Raise(*this, collision); }
    void OnCollisionExit(const engine::Collision& collision) override { CollisionExitEvent.Raise(*this, collision); }
};

struct CaptureZoneDisplayLabels {
    static constexpr std::array<std::string_view, 10> Labels{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
};

/// A team takes a zone by having it to itself until the progress reaches 1, and holds it until another team does so.
/// While both are inside, everything stands still.
class CaptureZone : public engine::Component {
public:
    engine::Event<> CaptureProgressUpdatedEvent;
    engine::Event<> CaptureProgressStartedEvent;  ///< The progress has left 0 or 1.
    engine::Event<> CaptureProgressEndedEvent;    ///< It has reached 0 or 1.
    engine::Event<> ControlTeamChangedEvent;
    engine::Event<> DominantTeamChangedEvent;

    CaptureZoneStats stats;  ///< A capture-zone mode replaces these with its own.
    engine::Ref<CollisionMessageRelay> zoneTrigger;
    bool canUpdate = true;  ///< Off on a client, where the server's values come in through the setters.

    /// The team that holds it; 0 for none.
    int controlTeam() const { return _controlTeam; }
    void setControlTeam(int team);
    /// The team that last had it to itself; 0 while it is empty.
    int dominantTeam() const { return _dominantTeam; }
    void setDominantTeam(int team);
    /// Of the dominant team, from 0 to 1.
    float captureProgress() const { return _captureProgress; }
    void setCaptureProgress(float progress);

    /// In order of entry.
    const std::vector<engine::Ref<GameEntity>>& entitiesInZone() const { return _entitiesInZone; }
    bool IsOccupant(const GameEntity* entity) const;

    /// With the local player's team as 1.
    static int GetRelativeTeam(int team);
    int GetRelativeControlTeam() const { return GetRelativeTeam(_controlTeam); }
    int GetRelativeDominantTeam() const { return GetRelativeTeam(_dominantTeam); }
    static float GetProgressUpdateDeltaTime();

    void OnCreate() override;
    void OnFrame() override;

protected:
    virtual void UpdateCaptureProgress();

private:
    ENGINE_FRIEND(CaptureZone);

    void OnZoneEntered(CollisionMessageRelay& sender, engine::Collider& other);
    void OnZoneLeft(CollisionMessageRelay& sender, engine::Collider& other);
    void UpdateDominantTeam();
    bool AreAllOccupantsOf(int team) const;

    int _controlTeam = 0;
    int _dominantTeam = 0;
    float _captureProgress = 0.0f;
    bool _isEntitiesInZoneUpdated = false;
    std::vector<engine::Ref<GameEntity>> _entitiesInZone;
};

}  // namespace kestrelfall
