#pragma once

#include "engine/scene/component.h"
#include "framework/views/singleton.h"

namespace kestrelfall {

class GameEntityManager;
class GameManager;
class GameMapManager;
class GamePlayersManager;
class GameTimeManager;

/// Finds the managers of the match scene. Each is null where the scene has none, as in a menu.
class GameCore : public Singleton<GameCore> {
public:
    static kestrelfall::GameManager* GameManager();
    static GamePlayersManager* PlayersManager();
    static GameEntityManager* EntityManager();
    static GameMapManager* MapManager();
    static GameTimeManager* TimeManager();

    static bool IsGameInProgress();
};

}  // namespace kestrelfall
