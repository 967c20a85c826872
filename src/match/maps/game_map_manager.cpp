/*
 * Finds a map's definition by its id and adds the scene it names to those already loaded. Loading
 * has two halves: LoadMap starts the scene load, and the map counts as present once its map object
 * arrives through SetMapObject. Routines that depend on the map can wait for that second half.
 */
#include "match/maps/game_map_manager.h"

#include "engine/core/log.h"
#include "engine/scene/assets.h"
#include "match/maps/game_map_object.h"

namespace kestrelfall {

ENGINE_TYPE(GameMapDefinition, engine::Asset) {
    type.Field("id", &GameMapDefinition::id);
    type.Field("sceneName", &GameMapDefinition::sceneName);
}

ENGINE_TYPE(GameMapManager, engine::Component) {}

GameMapDefinition* GameMapResources::LoadGameMapDefinition(std::string_view mapId) {
    // The id PrototypeMap_Debug gives GameMap/Data/GameMapDefinition_PrototypeMap_Debug.
    const std::string path =
        fmt::format("{}/{}{}", GameMapDefinitionDirectoryInResources, GameMapDefinitionPrefix, mapId);
    auto* definition = engine::assets::Load<GameMapDefinition>(path);
    if (!definition) engine::log::Error("Failed to load game map definition at {}", path);
    return definition;
}

std::vector<std::string> GameMapResources::ListGameMapIds() {
    return engine::assets::ListIds(GameMapDefinitionDirectoryInResources, GameMapDefinitionPrefix);
}

void GameMapManager::LoadMap(std::string_view mapId) {
    _currentMapDefinition = GameMapResources::LoadGameMapDefinition(mapId);
    if (!_currentMapDefinition || (_mapLoadingOperation && !_mapLoadingOperation->isDone)) return;
    _mapLoadingOperation = engine::scenes::LoadAsync(_currentMapDefinition->sceneName, engine::LoadMode::Additive);
}

void GameMapManager::SetMapObject(GameMapObject* mapObject) {
    if (!mapObject) return;
    if (_currentMapObject) return engine::log::Warning("A game map is loaded already.");
    // Stored before Initialize, so that isMapLoaded and CurrentMap already answer with this map
    // for code that runs during its set-up.
    _currentMapObject = mapObject;
    mapObject->Initialize();
    MapLoadedEvent.Raise();
}

GameMapObject* GameMapManager::currentMapObject() const { return _currentMapObject.get(); }

engine::Wait GameMapManager::WaitForMap() {
    // The condition looks the manager up itself instead of capturing it, and a null manager makes
    // it false.
    return engine::While([] { return GameCore::MapManager() && !GameCore::MapManager()->isMapLoaded(); });
}

}  // namespace kestrelfall
