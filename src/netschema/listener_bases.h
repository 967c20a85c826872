#pragma once

#include "engine/net/entity.h"
#include "engine/net/listeners.h"
#include "netschema/events.h"
#include "netschema/states.h"

namespace kestrelfall {

template <class List>
class EventHandlers;

template <class... Events>
class EventHandlers<EventList<Events...>> : public engine::NetworkEventListener<Events>... {};

/// A component that hears the layer and every global event, while it is enabled on an active node.
class NetworkGlobalListenerBase : public engine::NetworkGlobalListener, public EventHandlers<GlobalEvents> {
public:
    void OnEvent(const NetworkEntityRespawnBeginEvent&) override {}
    void OnEvent(const NetworkEntityRespawnedEvent&) override {}
    void OnEvent(const NetworkEntityStatsUpdatedEvent&) override {}
    void OnEvent(const NetworkPoolSpawnEvent&) override {}
    void OnEvent(const NetworkPoolRecycleEvent&) override {}
    void OnEvent(const NetworkProjectileWeaponFireEvent&) override {}
    void OnEvent(const NetworkProjectileDestroyEvent&) override {}
    void OnEvent(const NetworkGameStateChangedEvent&) override {}
    void OnEvent(const NetworkGameStartedEvent&) override {}
    void OnEvent(const NetworkGameTeamScoreUpdatedEvent&) override {}
    void OnEvent(const NetworkGameFinishedEvent&) override {}
    void OnEvent(const NetworkShutdownRequestEvent&) override {}
    void OnEvent(const NetworkEntitySkillToggleEvent&) override {}
    void OnEvent(const NetworkPlayerReadyToStartGameEvent&) override {}
    void OnEvent(const NetworkEntityStatusEffectAddedEvent&) override {}
    void OnEvent(const NetworkEntityStatusEffectRemovedEvent&) override {}
    void OnEvent(const NetworkEntityDestroyedEvent&) override {}
    void OnEvent(const NetworkGameSceneLoadedEvent&) override {}
    void OnEvent(const NetworkGameSessionInfoUpdatedEvent&) override {}
    void OnEvent(const NetworkDebugGameStateEvent&) override {}
};

/// A component that hears its entity and that entity's events, while it is enabled. In `ENGINE_TYPE`, give
/// `engine::NetworkEntityListener` as the base.
template <class TState = engine::ReplicatedState>
class NetworkEntityListenerBase : public engine::NetworkEntityListener, public EventHandlers<EntityEvents> {
public:
    /// Null before the entity is attached, or when its state is no `TState`.
    TState* state() const { return entity() ? entity()->template state<TState>() : nullptr; }

    void OnEvent(const NetworkEntityAddForceEvent&) override {}
    void OnEvent(const NetworkEntityHurtEvent&) override {}
};

}  // namespace kestrelfall
