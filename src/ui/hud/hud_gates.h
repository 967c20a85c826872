#pragma once

#include "entities/core/game_entity.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/maps/game_map_manager.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"

/// Online, the mode, the map, the state and the characters arrive in any order, and a player who rejoins finds some of
/// them there already. So each of these calls the receiver for what holds now, and again whenever that changes.
namespace kestrelfall::hud {

template <class Receiver>
void FollowGameState(Receiver* receiver, void (Receiver::*handler)(GameState)) {
    GameManager* manager = GameCore::GameManager();
    if (!manager) return;
    manager->GameStateChangedEvent.AddUnique(receiver, handler);
    (receiver->*handler)(manager->gameState());
}

/// The handler gets null for none.
template <class Receiver>
void FollowControlledCharacter(Receiver* receiver, void (Receiver::*handler)(GameEntity*)) {
    GamePlayersManager* roster = GameCore::PlayersManager();
    if (!roster) return;
    roster->PlayerControlledCharacterChangedEvent.AddUnique(receiver, handler);
    (receiver->*handler)(roster->playerControlledCharacter());
}

inline bool IsMapLoaded() { return GameCore::MapManager() && GameCore::MapManager()->isMapLoaded(); }

/// Whether the match is still to begin, as while its scenes load.
inline bool IsGamePending() {
    const GameManager* manager = GameCore::GameManager();
    return manager && manager->gameState() == GameState::Pending;
}

template <class Receiver>
void WhenMapIsLoaded(Receiver* receiver, void (Receiver::*handler)()) {
    if (GameMapManager* maps = GameCore::MapManager()) maps->MapLoadedEvent.AddUnique(receiver, handler);
    if (IsMapLoaded()) (receiver->*handler)();
}

inline bool IsLocalPlayer(const GameEntity& entity) {
    const PlayerSession* session = PlayerSessionManager::currentSession();
    return session && session->playerId == entity.id();
}

inline bool IsInPlay(const GameEntity* entity) {
    return GameCore::IsGameInProgress() && entity && entity->isInitialized();
}

/// Calls `attempt` whenever `IsInPlay` may have come true.
template <class Receiver>
void WhenMaybeInPlay(GameEntity* entity, Receiver* receiver, void (Receiver::*attempt)()) {
    if (GameManager* manager = GameCore::GameManager()) {
        manager->GameModeLoadedEvent.AddUnique(receiver, attempt);
        manager->GameStateChangedEvent.AddUnique(receiver, attempt);
    }
    if (entity) entity->InitializedEvent.AddUnique(receiver, attempt);
    (receiver->*attempt)();
}

}  // namespace kestrelfall::hud
