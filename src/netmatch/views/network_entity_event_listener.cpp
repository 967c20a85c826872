/*
 * Carries an entity's events between peers, one step above the wire. On receipt, each overload
 * drops an event aimed at another entity and raises the local event with the payload unpacked; a
 * NetworkEntityView that is not the owner's subscribes to most of these. On sending, every helper
 * goes through one template that fills the event and addresses it to the other peers. The sender
 * is not among them, so it must have made the change itself already.
 */
#include "netmatch/views/network_entity_event_listener.h"

#include "engine/core/registry.h"
#include "entities/core/game_entity_manager.h"
#include "match/core/game_core.h"

namespace kestrelfall {

ENGINE_TYPE(NetworkEntityEventListener, NetworkGlobalListenerBase) {
    type.Field("ownerEntity", &NetworkEntityEventListener::ownerEntity);
}

// The attacker travels as an id and is looked up among this peer's own entities. With an empty id,
// or with no entity manager, the death is still raised, with a null attacker.
void NetworkEntityEventListener::OnEvent(const NetworkEntityDestroyedEvent& event) {
    if (!IsOurs(event)) return;
    const GameEntityManager* entities = GameCore::EntityManager();
    const bool hasAttacker = entities && !event.attackerId.empty();
    EntityDestroyedEvent.Raise(hasAttacker ? entities->FindEntity(event.attackerId) : nullptr);
}

void NetworkEntityEventListener::OnEvent(const NetworkEntityStatsUpdatedEvent& event) {
    if (IsOurs(event)) EntityStatsUpdatedEvent.Raise(event.statsName, event.statsValue);
}

void NetworkEntityEventListener::OnEvent(const NetworkEntityRespawnBeginEvent& event) {
    if (IsOurs(event)) EntityRespawnBeginEvent.Raise(event.respawnReadyTime);
}

void NetworkEntityEventListener::OnEvent(const NetworkEntityRespawnedEvent& event) {
    if (IsOurs(event)) EntityRespawnedEvent.Raise(event.position, event.rotation);
}

void NetworkEntityEventListener::OnEvent(const NetworkEntitySkillToggleEvent& event) {
    if (IsOurs(event)) EntitySkillToggleEvent.Raise(event.abilityIndex, event.isOn);
}

void NetworkEntityEventListener::OnEvent(const NetworkEntityStatusEffectAddedEvent& event) {
    if (!IsOurs(event)) return;
    StatusEffectAddedEvent.Raise(event.effectType, event.startTime, event.duration);
}

void NetworkEntityEventListener::OnEvent(const NetworkEntityStatusEffectRemovedEvent& event) {
    if (IsOurs(event)) StatusEffectRemovedEvent.Raise(event.effectType);
}

namespace NetworkEntityEventHelper {
namespace {

/// The values are the event's properties after its target, in their order.
template <class Event, class... Values>
void SendToOthers(engine::NetworkEntity& entity, const Values&... values) {
    auto event = Event::Create(engine::GlobalEventTargets::Others);
    // The entity must come first, because it becomes the target that IsOurs compares on the
    // receiving peer. A status effect, for instance, is packed as entity, type, start time,
    // duration.
    event.properties() = std::tuple(engine::NetworkEntityRef(entity), values...);
    event.Send();
}

}  // namespace

void SendEntityStatsUpdatedEvent(engine::NetworkEntity& entity, const EntityStatsEntry& entry) {
    // Sends the finished number and not what it was computed from; the receiving view overrides
    // its own entry with it.
    SendToOthers<NetworkEntityStatsUpdatedEvent>(entity, entry.name, entry.finalValue());
}

void SendEntityDestroyedEvent(engine::NetworkEntity& entity, const GameEntity* attacker) {
    // A null attacker is sent as an empty id, which the receiving overload turns back into null.
    SendToOthers<NetworkEntityDestroyedEvent>(entity, attacker ? attacker->id() : std::string());
}

void SendEntityRespawnBeginEvent(engine::NetworkEntity& entity, float respawnReadyTime) {
    SendToOthers<NetworkEntityRespawnBeginEvent>(entity, respawnReadyTime);
}

void SendEntityRespawnedEvent(engine::NetworkEntity& entity, engine::Vec3 position, engine::Quat rotation) {
    SendToOthers<NetworkEntityRespawnedEvent>(entity, position, rotation);
}

void SendEntityStatusEffectAddedEvent(engine::NetworkEntity& entity, StatusEffectType effectType, float startTime,
                                      float duration) {
    // Start and duration are sent rather than the time left: an effect begun at 10 for 5 is
    // described the same way however late the event arrives.
    SendToOthers<NetworkEntityStatusEffectAddedEvent>(entity, effectType, startTime, duration);
}

void SendEntityStatusEffectRemovedEvent(engine::NetworkEntity& entity, StatusEffectType effectType) {
    SendToOthers<NetworkEntityStatusEffectRemovedEvent>(entity, effectType);
}

void SendEntitySkillToggleEvent(engine::NetworkEntity& entity, int abilityIndex, bool isOn) {
    SendToOthers<NetworkEntitySkillToggleEvent>(entity, abilityIndex, isOn);
}

}  // namespace NetworkEntityEventHelper
}  // namespace kestrelfall
