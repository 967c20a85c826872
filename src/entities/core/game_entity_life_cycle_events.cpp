/*
 * Relays the events of one followed entity to bound events that are exposed as fields.
 * `Initialize` subscribes with this component as the key, and the same key lets a later call drop
 * those subscriptions before it changes entity. Death goes through its own method because it has
 * two possible targets. The character variant wraps the base step and adds the ultimate charge
 * events when the entity is a `GameCharacter`.
 */
#include "entities/core/game_entity_life_cycle_events.h"

#include "engine/core/clock.h"
#include "entities/core/game_character.h"

namespace kestrelfall {
namespace {

/// Has `to` raised with `from` for as long as `relay`, which holds it, lives.
template <class Source>
void Forward(Source& from, engine::BoundEvent<>& to, const engine::Tracked* relay) {
    // The handler keeps a reference to `to`, so `to` must live as long as `relay`. A member of the
    // relay itself meets that.
    from.Add(relay, [&to] { to.Raise(); });
}

}  // namespace

ENGINE_TYPE(GameEntityLifeCycleEvents, engine::Component) {
    using Relay = GameEntityLifeCycleEvents;
    type.Field("initializeOnAwake", &Relay::initializeOnAwake);
    type.Field("entity", &Relay::entity);
    type.Field("hurtEvent", &Relay::hurtEvent);
    type.Field("deathEvent", &Relay::deathEvent);
    type.Field("initialDeathEvent", &Relay::initialDeathEvent);
    type.Field("respawnedEvent", &Relay::respawnedEvent);
    type.Field("respawnInvulnerabilityStartedEvent", &Relay::respawnInvulnerabilityStartedEvent);
    type.Field("respawnInvulnerabilityEndedEvent", &Relay::respawnInvulnerabilityEndedEvent);
    type.Method("Initialize", &Relay::Initialize);
}

ENGINE_TYPE(GameCharacterLifeCycleEvents, GameEntityLifeCycleEvents) {
    type.Field("ultimateChargeCompletedEvent", &GameCharacterLifeCycleEvents::ultimateChargeCompletedEvent);
    type.Field("ultimateChargeRevertedEvent", &GameCharacterLifeCycleEvents::ultimateChargeRevertedEvent);
}

void GameEntityLifeCycleEvents::OnCreate() {
    // Here the old and the new entity are the same one, so the removal finds nothing of ours yet
    // and the call only subscribes.
    if (initializeOnAwake) Initialize(entity.get());
}

void GameEntityLifeCycleEvents::Initialize(GameEntity* newEntity) {
    // Without this, following the same entity twice would raise each bound event twice. A null
    // `newEntity` gets this far too, which makes it the way to stop following.
    if (entity) {
        entity->HurtEvent.RemoveAll(this);
        entity->DeathEvent.RemoveAll(this);
        entity->RespawnedEvent.RemoveAll(this);
        entity->RespawnInvulnerabilityStartedEvent.RemoveAll(this);
        entity->RespawnInvulnerabilityEndedEvent.RemoveAll(this);
    }
    entity = newEntity;
    if (!entity) return;
    entity->DeathEvent.Add(this, &GameEntityLifeCycleEvents::OnEntityDeath);
    Forward(entity->HurtEvent, hurtEvent, this);
    Forward(entity->RespawnedEvent, respawnedEvent, this);
    Forward(entity->RespawnInvulnerabilityStartedEvent, respawnInvulnerabilityStartedEvent, this);
    Forward(entity->RespawnInvulnerabilityEndedEvent, respawnInvulnerabilityEndedEvent, this);
}

// Compares frames: with an initialize frame of 120, a death in frame 120 raises
// `initialDeathEvent`, and one in frame 121 raises `deathEvent`.
void GameEntityLifeCycleEvents::OnEntityDeath(GameEntity& dead, GameEntity*) {
    (dead.initializeFrame() == engine::Clock::frame() ? initialDeathEvent : deathEvent).Raise();
}

void GameCharacterLifeCycleEvents::Initialize(GameEntity* newEntity) {
    // Must come before the base call, which overwrites `entity` and with it the way to the
    // previous character.
    if (auto* previous = entity.As<GameCharacter>()) {
        previous->UltimateChargeCompletedEvent.RemoveAll(this);
        previous->UltimateChargeRevertedEvent.RemoveAll(this);
    }
    GameEntityLifeCycleEvents::Initialize(newEntity);
    if (auto* character = entity.As<GameCharacter>()) {
        Forward(character->UltimateChargeCompletedEvent, ultimateChargeCompletedEvent, this);
        Forward(character->UltimateChargeRevertedEvent, ultimateChargeRevertedEvent, this);
    }
}

}  // namespace kestrelfall
