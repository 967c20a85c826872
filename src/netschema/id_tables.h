#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/enum.h"

namespace kestrelfall {

/// The templates that travel. Each is a file of that name, with the same name in its `NetworkEntity.prefab`.
enum class NetworkPrefabIds {
    NetworkCaptureZone = 1,
    NetworkSceneEntity = 2,
    CharacterBase = 3,
    Character_Tovo = 4,
    Character_Serel = 5,
    Character_Kovi = 6,
    Character_Jaro = 7,
    Character_Vessa = 8,
    Character_Gorm = 9,
    Character_Dask = 10,
    GameMode_Debug = 11,
    GameMode_TeamBaseDefense = 12,
    GameMode_TeamCaptureZone = 13,
    GameMode_TeamDeathmatch = 14,
    Observer = 15,
};
ENGINE_ENUM(NetworkPrefabIds, NetworkCaptureZone, NetworkSceneEntity, CharacterBase, Character_Tovo, Character_Serel,
            Character_Kovi, Character_Jaro, Character_Vessa, Character_Gorm, Character_Dask, GameMode_Debug,
            GameMode_TeamBaseDefense, GameMode_TeamCaptureZone, GameMode_TeamDeathmatch, Observer)

/// The scenes that the server can have every peer load.
namespace NetworkSceneIds {

/// A scene's id is its place here, so add only at the end.
inline constexpr auto AllScenes = std::to_array<std::string_view>({
    "Debug_EsportLauncher",
    "Debug_GameLauncher",
    "GameServer_Preloading",
    "GameClient_Preloading_EsportBroadcast",
    "GameClient_Preloading",
    "GameClient_MainMenu_EsportBroadcast",
    "GameClient_MainMenu",
    "GameClient_GameResult",
    "NetworkGameScene",
    "Map_Forest_CaptureZone_1",
    "PrototypeMap_Debug",
    "GameClient_Simulation",
    "GameClient_Tutorial",
    "Lighting_Default",
    "Lighting_Night",
});

/// What travels for a scene. All of the above have the prefix 0.
constexpr int SceneKey(std::int16_t prefix, std::int16_t id) { return prefix << 16 | id; }

}  // namespace NetworkSceneIds
}  // namespace kestrelfall
