/*
 * Drives the clock, the scores, the zone badges and the base health of the HUD that belongs to a
 * game mode. `Initialize` shows the view and writes the clock, which `OnFrame` then keeps current;
 * subclasses call their parent's version first and add their own part. Scores follow an event of
 * the mode, while zones and bases wait for the map. Meters are listed with the local player's team
 * first, and `ForEachMeterAndTeam` translates that order into team numbers.
 */
#include "ui/hud/game_mode_hud_controller.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/widgets/text.h"
#include "framework/views/view_controller.h"
#include "match/maps/capture_zone.h"
#include "match/maps/energy_meter_controller.h"
#include "match/maps/game_map_object.h"
#include "match/modes/team_modes.h"
#include "match/session/game_session_manager.h"
#include "ui/hud/capture_zone_indicator.h"
#include "ui/hud/hud_gates.h"
#include "ui/hud/meter_binding.h"

namespace kestrelfall {
namespace {

GameModeController* RunningMode() {
    const GameManager* manager = GameCore::GameManager();
    return manager ? manager->gameModeController() : nullptr;
}

// Calls `visit` with each meter that is set and the number of the team it stands for. An empty
// slot is skipped but still counts as a position, so the meters after it keep their teams.
void ForEachMeterAndTeam(const std::vector<engine::Ref<EnergyMeterController>>& meters, auto visit) {
    for (int index = 0; index < std::ssize(meters); ++index) {
        // The conversion swaps 1 and 2 for a player of team 2, so it also leads back from a
        // relative number to a real one. For that player the first meter gets team 2, their own,
        // and the second gets team 1.
        const int team = GameSessionManager::GetEntityTeamRelativeToCurrentSessionPlayer(index + 1);
        if (meters[index]) visit(*meters[index], team);
    }
}

}  // namespace

ENGINE_TYPE(GameModeHUDController, engine::Component) {
    type.Field("viewController", &GameModeHUDController::viewController);
    type.Field("textTimer", &GameModeHUDController::textTimer);
    type.Field("timerStringFormat", &GameModeHUDController::timerStringFormat);
}

void GameModeHUDController::Initialize() {
    if (viewController) viewController->Show();
    // Writes the time at once, without waiting for the next frame.
    UpdateTimer();
}

void GameModeHUDController::UpdateTimer() {
    if (!textTimer || !GameCore::IsGameInProgress()) return;
    _timer.Show(*textTimer, RunningMode()->remainingTime(), timerStringFormat);
}

// Scores

ENGINE_TYPE(GameModeHUDController_TeamMatch, GameModeHUDController) {
    type.Field("teamScoreMeters", &GameModeHUDController_TeamMatch::teamScoreMeters);
}

void GameModeHUDController_TeamMatch::Initialize() {
    GameModeHUDController::Initialize();
    // Null if no mode is running or it is of another kind; the clock still works then, and the
    // scores are left alone.
    _gameModeController = dynamic_cast<GameModeController_TeamMatch*>(RunningMode());
    if (!_gameModeController) return;

    _gameModeController->TeamScoreUpdatedEvent.AddUnique(this, &GameModeHUDController_TeamMatch::UpdateTeamScore);
    if (const auto* definition = _gameModeController->gameModeDefinition()) {
        for (const auto& meter : teamScoreMeters) {
            // The win score is the full meter: with 50 to win, a score of 20 stands at two fifths.
            if (meter) meter->setMaxValue(static_cast<float>(definition->winScore));
        }
    }
    // The event only tells of later changes, so the present score is fetched here. A player who
    // joins midway needs this.
    UpdateTeamScore();
}

void GameModeHUDController_TeamMatch::UpdateTeamScore() {
    if (!_gameModeController) return;
    ForEachMeterAndTeam(teamScoreMeters, [this](EnergyMeterController& meter, int team) {
        meter.setCurrentValue(static_cast<float>(_gameModeController->GetTeamScore(team)));
    });
}

// Zones

ENGINE_TYPE(GameModeHUDController_TeamCaptureZone, GameModeHUDController_TeamMatch) {
    type.Field("captureZoneIndicatorContainer", &GameModeHUDController_TeamCaptureZone::captureZoneIndicatorContainer);
    type.Field("captureZoneIndicatorPrefab", &GameModeHUDController_TeamCaptureZone::captureZoneIndicatorPrefab);
}

void GameModeHUDController_TeamCaptureZone::Initialize() {
    GameModeHUDController_TeamMatch::Initialize();
    // Calls `OnMapLoaded` at once if the map is there already, and again on each later load.
    hud::WhenMapIsLoaded(this, &GameModeHUDController_TeamCaptureZone::OnMapLoaded);
}

void GameModeHUDController_TeamCaptureZone::OnMapLoaded() {
    auto* map = GameMapManager::CurrentMap<GameMapObject_TeamCaptureZone>();
    // Since this may run more than once, a list that is already filled stops a second set of
    // badges.
    if (!map || !captureZoneIndicatorPrefab || !_captureZoneIndicators.empty()) return;

    // Subscribed before the first sort, because asking for an order can make the map sort its
    // zones and raise this event.
    map->CaptureZonesSortedEvent.AddUnique(this, &GameModeHUDController_TeamCaptureZone::SortCaptureZoneIndicators);
    for (const auto& zone : map->captureZones) {
        if (!zone) continue;
        auto& indicator = engine::Instantiate(*captureZoneIndicatorPrefab, captureZoneIndicatorContainer.get());
        _captureZoneIndicators.emplace_back(indicator);
        indicator.Initialize(*zone);
    }
    // The map may have sorted its zones before the subscription, so the badges are arranged here
    // in any case.
    SortCaptureZoneIndicators();
}

void GameModeHUDController_TeamCaptureZone::SortCaptureZoneIndicators() {
    auto* map = GameMapManager::CurrentMap<GameMapObject_TeamCaptureZone>();
    if (!map) return;

    // A copy: a map that has not sorted its zones yet does so now, and calls back.
    auto sorted = _captureZoneIndicators;
    // If zones A, B and C have the orders 2, 0 and 1, the badges become B, C, A. Equal orders keep
    // the sequence of creation.
    std::ranges::stable_sort(sorted, {}, [&](auto& each) { return map->GetCaptureZoneSortOrder(each->captureZone()); });
    for (int index = 0; const auto& indicator : sorted) {
        // Only the nodes are rearranged; `_captureZoneIndicators` keeps its own sequence.
        indicator->node().setSiblingIndex(index++);
        indicator->SetDisplayLabel(map->GetCaptureZoneDisplayLabel(indicator->captureZone()));
    }
}

// Bases

ENGINE_TYPE(GameModeHUDController_TeamBaseDefense, GameModeHUDController) {
    type.Field("teamBaseHealthMeters", &GameModeHUDController_TeamBaseDefense::teamBaseHealthMeters);
}

void GameModeHUDController_TeamBaseDefense::Initialize() {
    GameModeHUDController::Initialize();
    hud::WhenMapIsLoaded(this, &GameModeHUDController_TeamBaseDefense::OnMapLoaded);
}

// Creates nothing, so it needs no guard against repetition: another call gives the meters the
// bases of the current map.
void GameModeHUDController_TeamBaseDefense::OnMapLoaded() {
    const auto* map = GameMapManager::CurrentMap<GameMapObject_TeamBaseDefense>();
    if (!map) return;
    ForEachMeterAndTeam(teamBaseHealthMeters, [&](EnergyMeterController& meter, int team) {
        // A team without a base leaves its meter as it is.
        if (const GameEntity* base = map->GetTeamBase(team)) {
            meter.Initialize(MeterSource(*base, &GameEntity::hp), MeterSource(*base, &GameEntity::hpMax));
        }
    });
}

}  // namespace kestrelfall
