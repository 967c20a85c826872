#pragma once

#include <string_view>
#include <vector>

#include "controls/map_camera_settings.h"
#include "engine/core/event.h"
#include "engine/scene/node.h"

namespace kestrelfall {

class CaptureZone;
class GameEntity;

struct MapSpawnPointInfo {
    engine::Ref<engine::Node> spawnPoint;
};

struct MapSpawnPointInfoGroup {
    std::vector<MapSpawnPointInfo> spawnPointInfoList;

    /// Wraps round beyond the end. Null for a negative index or an empty group.
    const MapSpawnPointInfo* GetSpawnPointInfo(int index) const;
};

/// Stands at the top of a map's scene, and reports to the map manager on its first frame. Look-ups answer null.
class GameMapObject : public engine::Component {
public:
    virtual const MapSpawnPointInfo* GetSpawnPointInfo(const GameEntity* entity) const = 0;
    virtual const MapCameraSettings* GetCameraSettings(const GameEntity* entity) const = 0;
    virtual void Initialize() {}

    void OnFirstFrame() override;
};

/// Lists by team hold team 1 first.
class GameMapObject_Team : public GameMapObject {
public:
    std::vector<MapSpawnPointInfoGroup> spawnPointInfoGroups;
    std::vector<MapCameraSettings> mapCameraSettingsList;

    const MapSpawnPointInfoGroup* GetSpawnPointInfoGroup(int team) const;
    /// By the character's place among its team in the roster.
    const MapSpawnPointInfo* GetSpawnPointInfo(const GameEntity* entity) const override;
    const MapCameraSettings* GetCameraSettings(const GameEntity* entity) const override;
    const MapCameraSettings* GetCameraSettings(int teamId) const;
};

class GameMapObject_TeamBaseDefense : public GameMapObject_Team {
public:
    std::vector<engine::Ref<GameEntity>> teamBaseList;

    GameEntity* GetTeamBase(int team) const;
    /// Gives each base its team.
    void Initialize() override;
};

/// Its zones are labelled from left to right as the local player sees them.
class GameMapObject_TeamCaptureZone : public GameMapObject_Team {
public:
    engine::Event<> CaptureZonesSortedEvent;

    std::vector<engine::Ref<CaptureZone>> captureZones;

    const std::vector<engine::Ref<CaptureZone>>& sortedCaptureZones() const { return _sortedCaptureZones; }
    void SortCaptureZones();
    /// -1 for a zone of another map.
    int GetCaptureZoneSortOrder(const CaptureZone* zone);
    /// Empty for such a zone, and beyond the tenth.
    std::string_view GetCaptureZoneDisplayLabel(const CaptureZone* zone);

    /// Hands the running mode's capture rates to the zones, once there is a mode.
    void TryInitializeCaptureZones();
    void Initialize() override;

private:
    std::vector<engine::Ref<CaptureZone>> _sortedCaptureZones;
};

}  // namespace kestrelfall
