/*
 * Tracks which entities stand in a zone and lets one team capture it over time. The trigger's
 * callbacks keep the list of occupants and mark it as changed; OnFrame removes those who have left
 * the game, settles the dominant team from the list, then moves the progress. The setters raise
 * events on real changes only, after storing the new value, so that listeners read the new state.
 * CaptureZoneLifeCycleEvents passes several of these events on to bound callbacks and feeds the
 * progress to a meter.
 */
#include "match/maps/capture_zone.h"

#include <algorithm>

#include "engine/core/bound_event.h"
#include "engine/core/clock.h"
#include "engine/physics/collider.h"
#include "entities/core/game_entity.h"
#include "match/core/game_core.h"
#include "match/maps/energy_meter_controller.h"
#include "match/session/game_session_manager.h"

namespace kestrelfall {
namespace {

bool HasLeftTheGame(const engine::Ref<GameEntity>& entity) {
    return !entity || entity->isDestroyed() || !entity->node().activeInHierarchy();
}

// Both ends count: an untouched zone and a captured one.
bool IsAtRest(float progress) { return progress <= 0.0f || progress >= 1.0f; }

}  // namespace

ENGINE_TYPE(CollisionMessageRelay, engine::Component) {}

ENGINE_TYPE(CaptureZoneStats) {
    type.Field("baseCaptureRate", &CaptureZoneStats::baseCaptureRate);
    type.Field("teammateCaptureRateIncrement", &CaptureZoneStats::teammateCaptureRateIncrement);
}

ENGINE_TYPE(CaptureZone, engine::Component) {
    type.Field("stats", &CaptureZone::stats);
    type.Field("zoneTrigger", &CaptureZone::zoneTrigger);
    type.Field("canUpdate", &CaptureZone::canUpdate);
    type.Field("_controlTeam", &CaptureZone::_controlTeam);
}

void CaptureZone::OnCreate() {
    if (!zoneTrigger) return;
    zoneTrigger->TriggerEnterEvent.Add(this, &CaptureZone::OnZoneEntered);
    zoneTrigger->TriggerExitEvent.Add(this, &CaptureZone::OnZoneLeft);
}

void CaptureZone::setControlTeam(int team) {
    if (std::exchange(_controlTeam, team) != team) ControlTeamChangedEvent.Raise();
}

void CaptureZone::setDominantTeam(int team) {
    if (std::exchange(_dominantTeam, team) != team) DominantTeamChangedEvent.Raise();
}

// From 0 to 0.4 raises started and updated, from 0.4 to 1 updated and ended. A jump between the
// ends, as when a captured zone is reset from 1 to 0, raises all three.
void CaptureZone::setCaptureProgress(float progress) {
    progress = engine::Clamp01(progress);
    const float before = std::exchange(_captureProgress, progress);
    if (progress == before) return;
    if (IsAtRest(before)) CaptureProgressStartedEvent.Raise();
    CaptureProgressUpdatedEvent.Raise();
    if (IsAtRest(progress)) CaptureProgressEndedEvent.Raise();
}

bool CaptureZone::IsOccupant(const GameEntity* entity) const {
    return entity && std::ranges::any_of(_entitiesInZone, [&](const auto& occupant) { return occupant == entity; });
}

int CaptureZone::GetRelativeTeam(int team) {
    return GameSessionManager::GetEntityTeamRelativeToCurrentSessionPlayer(team);
}

float CaptureZone::GetProgressUpdateDeltaTime() { return engine::Clock::deltaTime(); }

void CaptureZone::OnZoneEntered(CollisionMessageRelay&, engine::Collider& other) {
    auto* entity = other.node().Get<GameEntity>();
    // An entity listed twice would count as its own teammate in the capture rate.
    if (!entity || IsOccupant(entity)) return;
    _entitiesInZone.emplace_back(entity);
    _isEntitiesInZoneUpdated = true;
}

void CaptureZone::OnZoneLeft(CollisionMessageRelay&, engine::Collider& other) {
    const auto* entity = other.node().Get<GameEntity>();
    if (entity && std::erase(_entitiesInZone, entity) > 0) _isEntitiesInZoneUpdated = true;
}

void CaptureZone::OnFrame() {
    // On clients too: the dead give no exit, and would be listed as inside for the rest of their next life.
    if (std::erase_if(_entitiesInZone, HasLeftTheGame) > 0) _isEntitiesInZoneUpdated = true;
    if (!canUpdate) return;
    // The mark is taken after the canUpdate test, so a change made while updates are off is dealt
    // with once they are on.
    if (std::exchange(_isEntitiesInZoneUpdated, false)) UpdateDominantTeam();
    UpdateCaptureProgress();
}

bool CaptureZone::AreAllOccupantsOf(int team) const {
    // True for an empty list, which lets UpdateDominantTeam fall back to 0.
    return std::ranges::all_of(_entitiesInZone,
                               [&](const auto& occupant) { return occupant && occupant->teamId == team; });
}

void CaptureZone::UpdateDominantTeam() {
    // If team 1 leaves at 0.6, the list is empty, team 0 becomes dominant and the progress drops
    // to 0. If team 2 joins team 1 instead, the dominant team and the 0.6 stay until team 1 has
    // gone.
    const int candidate = _entitiesInZone.empty() ? 0 : _entitiesInZone.front()->teamId;
    if (candidate == _dominantTeam || !AreAllOccupantsOf(candidate)) return;
    setDominantTeam(candidate);
    setCaptureProgress(0.0f);
}

void CaptureZone::UpdateCaptureProgress() {
    // Tested again because listeners to the events raised above may have turned canUpdate off.
    if (!canUpdate || !GameCore::IsGameInProgress() || _captureProgress >= 1.0f) return;
    // The test for an empty list also keeps size() - 1 below from wrapping round.
    if (_entitiesInZone.empty() || _controlTeam == _dominantTeam || !AreAllOccupantsOf(_dominantTeam)) return;

    const auto teammates = static_cast<float>(_entitiesInZone.size() - 1);
    // With a base of 0.1, an increment of 0.05 and three occupants, the rate is 0.1 + 0.05 * 2 =
    // 0.2 a second, a capture in five seconds.
    const float rate = stats.baseCaptureRate + stats.teammateCaptureRateIncrement * teammates;
    if (rate <= 0.0f) return;
    setCaptureProgress(_captureProgress + rate * GetProgressUpdateDeltaTime());
    // Listeners to CaptureProgressEndedEvent have run by now and still saw the former control
    // team.
    if (_captureProgress >= 1.0f) setControlTeam(_dominantTeam);
}

/// Lets a designer hang effects on a zone. Teams are passed with the local player's as 1.
class CaptureZoneLifeCycleEvents : public engine::Component {
public:
    engine::Ref<CaptureZone> captureZone;
    engine::Ref<EnergyMeterController> progressMeter;
    engine::BoundEvent<> captureProgressStartedEvent;
    engine::BoundEvent<> captureProgressEndedEvent;
    engine::BoundEvent<int> relativeControlTeamChangedEvent;
    engine::BoundEvent<int> relativeDominantTeamChangedEvent;

    void OnCreate() override {
        if (!captureZone) return;
        CaptureZone& zone = *captureZone;
        zone.CaptureProgressStartedEvent.Add(this, [this] { captureProgressStartedEvent.Raise(); });
        zone.CaptureProgressEndedEvent.Add(this, [this] { captureProgressEndedEvent.Raise(); });
        zone.ControlTeamChangedEvent.Add(
            this, [this] { relativeControlTeamChangedEvent.Raise(captureZone->GetRelativeControlTeam()); });
        zone.DominantTeamChangedEvent.Add(
            this, [this] { relativeDominantTeamChangedEvent.Raise(captureZone->GetRelativeDominantTeam()); });
        if (!progressMeter) return;
        // The meter's callback has its own reference to the zone and gives 0 once that is gone.
        progressMeter->Initialize([zone = captureZone] { return zone ? zone->captureProgress() : 0.0f; },
                                  [] { return 1.0f; });
    }
};

ENGINE_TYPE(CaptureZoneLifeCycleEvents, engine::Component) {
    using Events = CaptureZoneLifeCycleEvents;
    type.Field("captureZone", &Events::captureZone);
    type.Field("progressMeter", &Events::progressMeter);
    type.Field("captureProgressStartedEvent", &Events::captureProgressStartedEvent);
    type.Field("captureProgressEndedEvent", &Events::captureProgressEndedEvent);
    type.Field("relativeControlTeamChangedEvent", &Events::relativeControlTeamChangedEvent);
    type.Field("relativeDominantTeamChangedEvent", &Events::relativeDominantTeamChangedEvent);
}

}  // namespace kestrelfall
