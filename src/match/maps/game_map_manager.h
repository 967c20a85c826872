#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/enum.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/scenes.h"
#include "match/core/game_core.h"

namespace kestrelfall {

class GameMapObject;

/// Held by member name, which is the id of the map's definition; the numbers travel.
enum class GameMapId {
    PrototypeMap_Debug,
    Map_Forest_CaptureZone_1,
    PrototypeMap_CaptureZone,
    PrototypeMap_Forest_1,
    PrototypeMap_TestTutorial,
    PrototypeMap_ZQTest,
    PrototypeMap_ZQTest_1,
    PrototypeMap_Test3,
};
ENGINE_ENUM(GameMapId, PrototypeMap_Debug, Map_Forest_CaptureZone_1, PrototypeMap_CaptureZone, PrototypeMap_Forest_1,
            PrototypeMap_TestTutorial, PrototypeMap_ZQTest, PrototypeMap_ZQTest_1, PrototypeMap_Test3)

class GameMapDefinition : public engine::Asset {
public:
    std::string id;
    std::string sceneName;
};

struct GameMapResources {
    static constexpr std::string_view GameMapDefinitionDirectoryInResources = "GameMap/Data";
    static constexpr std::string_view GameMapDefinitionPrefix = "GameMapDefinition_";

    /// Null, after an error in the log, when there is none.
    static GameMapDefinition* LoadGameMapDefinition(std::string_view mapId);
    /// The ids of the definitions that the resources hold.
    static std::vector<std::string> ListGameMapIds();
};

/// Adds a map's scene to the match scene. The map counts as loaded once its map object has reported here.
class GameMapManager : public engine::Component {
public:
    /// The map object has been initialised by then.
    engine::Event<> MapLoadedEvent;

    /// Loads nothing while another load is under way.
    void LoadMap(std::string_view mapId);
    /// The first one stays.
    void SetMapObject(GameMapObject* mapObject);

    bool isMapLoaded() const { return static_cast<bool>(_currentMapObject); }
    GameMapDefinition* currentMapDefinition() const { return _currentMapDefinition.get(); }
    GameMapObject* currentMapObject() const;

    /// The match's map object, if there is one and it is a `Map`.
    template <class Map>
    static Map* CurrentMap() {
        const GameMapManager* manager = GameCore::MapManager();
        return manager ? manager->_currentMapObject.As<Map>() : nullptr;
    }

    /// For routines that need the map. It does not wait in a scene without a map manager.
    static engine::Wait WaitForMap();

private:
    std::shared_ptr<engine::SceneLoad> _mapLoadingOperation;
    engine::Ref<GameMapDefinition> _currentMapDefinition;
    engine::Ref<GameMapObject> _currentMapObject;
};

}  // namespace kestrelfall
