/*
 * Looks each manager up anew on every call and keeps no pointer of its own, so a result should be
 * tested for null at each use.
 */
#include "match/core/game_core.h"

#include "entities/core/game_entity_manager.h"
#include "match/core/game_manager.h"
#include "match/core/game_time_manager.h"
#include "match/maps/game_map_manager.h"
#include "match/roster/game_players_manager.h"

namespace kestrelfall {

ENGINE_TYPE(GameCore, engine::Component) {}

// The template argument is fully qualified, because inside this class the bare name means this
// function.
GameManager* GameCore::GameManager() { return SingletonSlot<kestrelfall::GameManager>::Find(); }
GamePlayersManager* GameCore::PlayersManager() { return SingletonSlot<GamePlayersManager>::Find(); }
GameEntityManager* GameCore::EntityManager() { return GameEntityManager::Find(); }
GameMapManager* GameCore::MapManager() { return SingletonSlot<GameMapManager>::Find(); }
GameTimeManager* GameCore::TimeManager() { return SingletonSlot<GameTimeManager>::Find(); }

bool GameCore::IsGameInProgress() {
    const auto* manager = GameManager();
    // Without a manager the answer is false.
    return manager && manager->IsGameInProgress();
}

}  // namespace kestrelfall
