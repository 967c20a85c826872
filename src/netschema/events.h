#pragma once

#include <string>

#include "content/stats/combat_stats.h"
#include "content/stats/entity_stats_name.h"
#include "controls/match_context.h"
#include "engine/net/network_event.h"

// Each event with its type id, who may send it, and its properties in the order in which they travel.
namespace kestrelfall {

/// Only the server may create one.
template <class Self, int kId>
using ServerEvent = engine::GlobalEvent<Self, kId, engine::EventSender::Server>;

/// Any peer may create one, but it tells of something that only the server decides, so a client's is dropped.
template <class Self, int kId>
using ServerReport = engine::GlobalEvent<Self, kId, engine::EventSender::OnlyServerIsHeard>;

// What happens to one entity. The global ones name it in `target`, and each receiver picks out its own.

struct NetworkEntityRespawnBeginEvent : ServerReport<NetworkEntityRespawnBeginEvent, 2> {
    engine::NetworkEntityRef target;
    float respawnReadyTime = 0.0f;  ///< In match time.
    ENGINE_PROPERTIES(target, respawnReadyTime)
};

struct NetworkEntityRespawnedEvent : ServerReport<NetworkEntityRespawnedEvent, 3> {
    engine::NetworkEntityRef target;
    engine::Vec3 position;
    engine::Quat rotation = engine::kZeroQuat;
    ENGINE_PROPERTIES(target, position, rotation)
};

struct NetworkEntityStatsUpdatedEvent : ServerReport<NetworkEntityStatsUpdatedEvent, 4> {
    engine::NetworkEntityRef target;
    EntityStatsName statsName = EntityStatsName::HpMax;
    float statsValue = 0.0f;  ///< After all modifiers.
    ENGINE_PROPERTIES(target, statsName, statsValue)
};

/// For the controlling client, which brings the force back inside its next command.
struct NetworkEntityAddForceEvent : engine::EntityEvent<NetworkEntityAddForceEvent, 5> {
    engine::Vec3 force;
    bool shouldResetCurrentForce = false;
    ENGINE_PROPERTIES(force, shouldResetCurrentForce)
};

/// Drives the reaction to a hit. It may be lost: the hit points travel as state.
struct NetworkEntityHurtEvent : engine::EntityEvent<NetworkEntityHurtEvent, 6> {
    float hurtTime = 0.0f;  ///< In match time.
    float damage = 0.0f;
    engine::Vec3 damageForce;  ///< The knock-back; zero for none.
    int damageLevel = 0;
    ENGINE_PROPERTIES(hurtTime, damage, damageForce, damageLevel)
};

struct NetworkEntitySkillToggleEvent : ServerReport<NetworkEntitySkillToggleEvent, 16> {
    engine::NetworkEntityRef target;
    int abilityIndex = 0;  ///< Among the equipped actions.
    bool isOn = false;
    ENGINE_PROPERTIES(target, abilityIndex, isOn)
};

struct NetworkEntityStatusEffectAddedEvent : ServerReport<NetworkEntityStatusEffectAddedEvent, 18> {
    engine::NetworkEntityRef target;
    StatusEffectType effectType = StatusEffectType::Undefined;
    float startTime = 0.0f;  ///< In match time.
    float duration = 0.0f;
    ENGINE_PROPERTIES(target, effectType, startTime, duration)
};

struct NetworkEntityStatusEffectRemovedEvent : ServerReport<NetworkEntityStatusEffectRemovedEvent, 19> {
    engine::NetworkEntityRef target;
    StatusEffectType effectType = StatusEffectType::Undefined;
    ENGINE_PROPERTIES(target, effectType)
};

struct NetworkEntityDestroyedEvent : ServerReport<NetworkEntityDestroyedEvent, 20> {
    engine::NetworkEntityRef target;
    std::string attackerId;  ///< Empty for a death with no attacker.
    ENGINE_PROPERTIES(target, attackerId)
};

// Objects that every peer makes for itself: pooled spawns and projectiles.

struct NetworkPoolSpawnEvent : engine::GlobalEvent<NetworkPoolSpawnEvent, 7> {
    int spawnerId = 0;  ///< -1 for a spawner with no identity.
    int networkInstanceId = 0;
    int prefabId = 0;  ///< The hash of the template's name.
    engine::Vec3 position;
    engine::Vec3 rotation;  ///< Euler angles.
    ENGINE_PROPERTIES(spawnerId, networkInstanceId, prefabId, position, rotation)
};

struct NetworkPoolRecycleEvent : engine::GlobalEvent<NetworkPoolRecycleEvent, 8> {
    int recyclerId = 0;
    int networkInstanceId = 0;
    ENGINE_PROPERTIES(recyclerId, networkInstanceId)
};

struct NetworkProjectileWeaponFireEvent : ServerReport<NetworkProjectileWeaponFireEvent, 9> {
    int networkWeaponId = 0;
    int fireId = 0;  ///< The ids of the shot's projectiles derive from it.
    int fireFrame = 0;
    engine::Vec3 position;  ///< Of the weapon, at the shot.
    engine::Quat rotation = engine::kZeroQuat;
    ENGINE_PROPERTIES(networkWeaponId, fireId, fireFrame, position, rotation)
};

/// It names no weapon.
struct NetworkProjectileDestroyEvent : ServerReport<NetworkProjectileDestroyEvent, 10> {
    int projectileId = 0;
    engine::Vec3 position;
    ENGINE_PROPERTIES(projectileId, position)
};

// The course of a match.

/// Only for the states that have no event of their own.
struct NetworkGameStateChangedEvent : ServerEvent<NetworkGameStateChangedEvent, 11> {
    GameState gameState = GameState::Pending;
    ENGINE_PROPERTIES(gameState)
};

struct NetworkGameStartedEvent : ServerEvent<NetworkGameStartedEvent, 12> {
    float startTime = 0.0f;  ///< In match time.
    float endTime = 0.0f;
    ENGINE_PROPERTIES(startTime, endTime)
};

struct NetworkGameTeamScoreUpdatedEvent : ServerEvent<NetworkGameTeamScoreUpdatedEvent, 13> {
    int team = 0;
    int score = 0;
    ENGINE_PROPERTIES(team, score)
};

/// Sent to each connection with its own result.
struct NetworkGameFinishedEvent : ServerEvent<NetworkGameFinishedEvent, 14> {
    engine::TokenPtr resultSummaryToken;
    ENGINE_PROPERTIES(resultSummaryToken)
};

/// `playerId` is only what the client claims: check it against `raisedBy`.
struct NetworkPlayerReadyToStartGameEvent : engine::GlobalEvent<NetworkPlayerReadyToStartGameEvent, 17> {
    std::string playerId;
    ENGINE_PROPERTIES(playerId)
};

struct NetworkGameSessionInfoUpdatedEvent : ServerEvent<NetworkGameSessionInfoUpdatedEvent, 22> {
    engine::TokenPtr token;
    ENGINE_PROPERTIES(token)
};

// Reserved: the game sends none of these.

struct NetworkShutdownRequestEvent : engine::GlobalEvent<NetworkShutdownRequestEvent, 15> {
    ENGINE_PROPERTIES()
};

struct NetworkGameSceneLoadedEvent : engine::GlobalEvent<NetworkGameSceneLoadedEvent, 21> {
    ENGINE_PROPERTIES()
};

struct NetworkDebugGameStateEvent : engine::GlobalEvent<NetworkDebugGameStateEvent, 23> {
    GameState gameState = GameState::Pending;
    ENGINE_PROPERTIES(gameState)
};

template <class... Events>
struct EventList {};

using GlobalEvents =
    EventList<NetworkEntityRespawnBeginEvent, NetworkEntityRespawnedEvent, NetworkEntityStatsUpdatedEvent,
              NetworkPoolSpawnEvent, NetworkPoolRecycleEvent, NetworkProjectileWeaponFireEvent,
              NetworkProjectileDestroyEvent, NetworkGameStateChangedEvent, NetworkGameStartedEvent,
              NetworkGameTeamScoreUpdatedEvent, NetworkGameFinishedEvent, NetworkShutdownRequestEvent,
              NetworkEntitySkillToggleEvent, NetworkPlayerReadyToStartGameEvent, NetworkEntityStatusEffectAddedEvent,
              NetworkEntityStatusEffectRemovedEvent, NetworkEntityDestroyedEvent, NetworkGameSceneLoadedEvent,
              NetworkGameSessionInfoUpdatedEvent, NetworkDebugGameStateEvent>;
using EntityEvents = EventList<NetworkEntityAddForceEvent, NetworkEntityHurtEvent>;

}  // namespace kestrelfall
