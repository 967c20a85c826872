/*
 * Answers a map's questions about spawn points, cameras, team bases and capture zones. A map
 * object hands itself to the map manager on its first frame, and the manager then calls
 * Initialize, where bases get their teams and zones their rates. The look-ups by team share one
 * conversion from team number to list index. A capture-zone map also keeps a sorted copy of its
 * zones, renewed when the camera's rotation is updated, and zone order and labels are read from
 * that copy.
 */
#include "match/maps/game_map_object.h"

#include <algorithm>

#include "controls/main_camera_controller.h"
#include "match/core/game_manager.h"
#include "match/maps/capture_zone.h"
#include "match/maps/game_map_manager.h"
#include "match/modes/game_mode_controller.h"
#include "match/modes/game_mode_definition.h"
#include "match/roster/game_players_manager.h"

namespace kestrelfall {
namespace {

// Team 1 reads element 0. Team 0, which means no team, and a team past the end of the list give
// null. The pointer leads into the vector, so it holds only until that list is changed.
template <class T>
const T* OfTeam(const std::vector<T>& byTeam, int team) {
    return team >= 1 && team <= std::ssize(byTeam) ? &byTeam[team - 1] : nullptr;
}

template <class T>
int IndexOf(std::span<const engine::Ref<T>> list, const T* item) {
    const auto found = std::find(list.begin(), list.end(), item);
    // A null item is refused even when found, because it would match an empty reference in the
    // list.
    return item && found != list.end() ? static_cast<int>(found - list.begin()) : -1;
}

}  // namespace

ENGINE_TYPE(MapSpawnPointInfo) { type.Field("spawnPoint", &MapSpawnPointInfo::spawnPoint); }
ENGINE_TYPE(MapSpawnPointInfoGroup) { type.Field("spawnPointInfoList", &MapSpawnPointInfoGroup::spawnPointInfoList); }
ENGINE_TYPE(GameMapObject, engine::Component) {}

ENGINE_TYPE(GameMapObject_Team, GameMapObject) {
    type.Field("spawnPointInfoGroups", &GameMapObject_Team::spawnPointInfoGroups);
    type.Field("mapCameraSettingsList", &GameMapObject_Team::mapCameraSettingsList);
}

ENGINE_TYPE(GameMapObject_TeamBaseDefense, GameMapObject_Team) {
    type.Field("teamBaseList", &GameMapObject_TeamBaseDefense::teamBaseList);
}

ENGINE_TYPE(GameMapObject_TeamCaptureZone, GameMapObject_Team) {
    type.Field("captureZones", &GameMapObject_TeamCaptureZone::captureZones);
}

const MapSpawnPointInfo* MapSpawnPointInfoGroup::GetSpawnPointInfo(int index) const {
    // With 4 points, index 5 gives 5 % 4 = 1. The empty test keeps the modulo from dividing by
    // zero, and a negative index must be refused first because size() is unsigned and would turn
    // it into a huge number.
    return index < 0 || spawnPointInfoList.empty() ? nullptr : &spawnPointInfoList[index % spawnPointInfoList.size()];
}

void GameMapObject::OnFirstFrame() {
    if (GameMapManager* manager = GameCore::MapManager()) manager->SetMapObject(this);
}

const MapSpawnPointInfoGroup* GameMapObject_Team::GetSpawnPointInfoGroup(int team) const {
    return OfTeam(spawnPointInfoGroups, team);
}

const MapSpawnPointInfo* GameMapObject_Team::GetSpawnPointInfo(const GameEntity* entity) const {
    const MapSpawnPointInfoGroup* group = entity ? GetSpawnPointInfoGroup(entity->teamId) : nullptr;
    const GamePlayersManager* players = GameCore::PlayersManager();
    if (!group || !players) return nullptr;
    // The third character of a team has index 2. An entity that the roster lacks gives -1, which
    // the group answers with null.
    return group->GetSpawnPointInfo(IndexOf(players->GetCharactersOfTeam(entity->teamId), entity));
}

const MapCameraSettings* GameMapObject_Team::GetCameraSettings(const GameEntity* entity) const {
    return entity ? GetCameraSettings(entity->teamId) : nullptr;
}

const MapCameraSettings* GameMapObject_Team::GetCameraSettings(int teamId) const {
    return OfTeam(mapCameraSettingsList, teamId);
}

GameEntity* GameMapObject_TeamBaseDefense::GetTeamBase(int team) const {
    const engine::Ref<GameEntity>* base = OfTeam(teamBaseList, team);
    return base ? base->get() : nullptr;
}

void GameMapObject_TeamBaseDefense::Initialize() {
    for (int team = 1; team <= std::ssize(teamBaseList); ++team) {
        // The base in element 0 gets team 1; an empty slot is skipped without shifting the teams
        // of those after it.
        if (GameEntity* base = GetTeamBase(team)) base->SetTeam(team);
    }
}

void GameMapObject_TeamCaptureZone::Initialize() {
    // On a client the mode may come before the map or after it.
    if (GameManager* manager = GameCore::GameManager()) {
        manager->GameModeLoadedEvent.AddUnique(this, &GameMapObject_TeamCaptureZone::TryInitializeCaptureZones);
    }
    if (MainCameraController* camera = MainCameraController::instance()) {
        camera->RotationUpdatedEvent.AddUnique(this, &GameMapObject_TeamCaptureZone::SortCaptureZones);
    }
    // Covers a mode that was loaded before the subscription above. If there is none yet, the call
    // returns early and the event repeats it later.
    TryInitializeCaptureZones();
    SortCaptureZones();
}

void GameMapObject_TeamCaptureZone::TryInitializeCaptureZones() {
    const GameManager* manager = GameCore::GameManager();
    if (!manager || !manager->isGameModeLoaded()) return;
    // The controller is dereferenced on the strength of isGameModeLoaded. In a mode with another
    // kind of definition the zones keep the rates they came with.
    const auto* definition = manager->gameModeController()->baseModeDefinition.As<GameModeDefinition_TeamCaptureZone>();
    if (!definition) return;
    for (const auto& zone : captureZones) {
        if (zone) zone->stats = definition->captureZoneStats;
    }
}

void GameMapObject_TeamCaptureZone::SortCaptureZones() {
    const engine::Node* camera = MainCameraController::mainCameraTransform();
    const engine::Quat view = camera ? camera->rotation() : engine::kNoRotation;
    _sortedCaptureZones = captureZones;
    // Empty references have to go before the sort, whose key dereferences each zone. captureZones
    // itself keeps its order and its gaps.
    std::erase(_sortedCaptureZones, nullptr);
    // Stable, so zones with equal keys keep their order from captureZones and do not trade labels
    // between sorts.
    std::ranges::stable_sort(_sortedCaptureZones, {},
                             [&](const auto& zone) { return (view * zone->node().position()).x; });
    // Raised after every sort, even when the order has not changed.
    CaptureZonesSortedEvent.Raise();
}

int GameMapObject_TeamCaptureZone::GetCaptureZoneSortOrder(const CaptureZone* zone) {
    // Lets a caller ask before Initialize has sorted anything. Such a query also raises
    // CaptureZonesSortedEvent.
    if (_sortedCaptureZones.empty() && !captureZones.empty()) SortCaptureZones();
    return IndexOf<CaptureZone>(_sortedCaptureZones, zone);
}

std::string_view GameMapObject_TeamCaptureZone::GetCaptureZoneDisplayLabel(const CaptureZone* zone) {
    const int order = GetCaptureZoneSortOrder(zone);
    const auto& labels = CaptureZoneDisplayLabels::Labels;
    // Order 2 gives "C"; order 10 is past the last label.
    return order >= 0 && order < std::ssize(labels) ? labels[order] : std::string_view();
}

}  // namespace kestrelfall
