#pragma once

#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace kestrelfall {

struct GameSessionPlayer;

/// Starts a mode and a map by itself, for a scene that places its own characters.
class GameStarter : public engine::Component {
public:
    std::string currentSessionPlayerId;  ///< Becomes the local player's id, unless there is one.
    std::string gameModeId;
    bool isOfflineMode = true;
    bool shouldLoadMap = true;
    std::string mapId;

    /// Throws `DataError` unless the mode is there, and the map, when there is one, can hold it.
    void CheckChoice() const;

    void OnCreate() override;
    void OnFirstFrame() override;
};

/// A whole match without a network: the local player in the first seat, bots in all others, and no rewards.
class SimulationGameSceneController : public engine::Component {
public:
    static constexpr std::string_view DefaultPlayerId = "Player";

    std::string gameModeId;
    bool shouldLoadMap = true;
    std::string mapId;
    std::string characterId;  ///< If not empty, the local player plays this one in place of the selected character.

    static std::string GetRandomCharacterId();

    /// Throws `DataError`, naming what there is, unless the mode, the map and the character are there and the map can
    /// hold the mode.
    void CheckChoice() const;

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void CreateGameSession() const;
    void OnMapLoaded();
    static void CreatePlayerCharacter(const GameSessionPlayer& sessionPlayer, bool isPlayer);
};

/// Makes its scene a way through to another, as soon as the change that brought it is over.
class GoToSceneWhenSettled : public engine::Component {
public:
    std::string sceneName;

    void OnFrame() override;
};

}  // namespace kestrelfall
