/*
 * Binds a GameEntity to its network entity and keeps the copies on other peers in step with the
 * owner's. Initialize splits the two roles: the owner subscribes to its entity's local events and
 * sends each one out, while a copy is first built from the attach token and then follows the
 * listener's events. Hit points take a separate path through the replicated state, so they are not
 * ordered with the events. Detached undoes the subscriptions on the entity and may kill it.
 */
#include "netmatch/views/network_entity_view.h"

#include "content/resources/entity_definition.h"
#include "content/resources/game_entity_resources.h"
#include "engine/core/registry.h"
#include "engine/net/network.h"
#include "engine/scene/node.h"
#include "entities/core/status_effect_object.h"
#include "match/core/game_time_manager.h"
#include "netmatch/tokens/entity_tokens.h"
#include "netmatch/views/network_entity_event_listener.h"

namespace kestrelfall {

using engine::Quat;
using engine::Vec3;
using namespace NetworkEntityEventHelper;

ENGINE_TYPE(NetworkEntityView, NetworkObjectView) {
    type.Field("gameEntity", &NetworkEntityView::gameEntity);
    type.Field("destroyGameEntityOnDetached", &NetworkEntityView::destroyGameEntityOnDetached);
    type.Field("networkEventListener", &NetworkEntityView::networkEventListener);
}

void NetworkEntityView::SetNetworkEventListener(NetworkEntityEventListener* listener) {
    networkEventListener = listener;
}

// Life

void NetworkEntityView::Initialize() {
    // Without a game entity there is nothing to bind, and no subscription is made for either role.
    if (!gameEntity) return;
    GameEntity& bound = *gameEntity;
    bound.isOwner = isOwner();
    bound.hasControl = hasControl();
    bound.onlyOwnerCanModifyStats = true;
    // Gives the entity the network's clock, the same one that stamps hurts. It is set before the
    // proxy is built, since the token's status effects bring start times with them.
    bound.currentTimeGetter = NetworkTime::time;
    if (!isOwner()) InitializeProxyEntity();

    // An entity without this kind of state only loses the mirrored hit points; the rest of the
    // setup goes on.
    if (INetworkEntityState* replicated = networkState()) {
        // The callback keeps its own copy of the reference and tests it on each run, as it may be
        // called long after this method has returned.
        const auto apply = [target = gameEntity](float hp) {
            if (target) target->ForceSetHp(hp);
        };
        Mirror(replicated->hp, bound.HpChangedEvent, [&bound] { return bound.hp(); }, apply);
    }
    // The owner leaves here, so everything below applies to copies only.
    if (isOwner()) return PublishEvents(bound);

    bound.ignoreApplyDamage = bound.ignoreKill = true;
    if (bound.statusEffectController) bound.statusEffectController->disableApplyStatusEffect = true;
    // Without a listener a copy still gets its hit points, but no stats, deaths, respawns or
    // status effects.
    if (networkEventListener) FollowEvents(*networkEventListener);
}

// Builds the copy from the token the owner attached, so that a peer joining late starts from the
// owner's values. Without a token the entity still gets initialized, at the lowest level and with
// no definition or stats.
void NetworkEntityView::InitializeProxyEntity() {
    const auto* token = attachToken<NetworkGameEntitySetupToken>();
    GameEntity& proxy = *gameEntity;
    // Initialize has just turned this guard on. It is lifted while StartInitialize fills in the
    // stats on a peer that is not the owner, and put back right after.
    proxy.onlyOwnerCanModifyStats = false;
    if (token) {
        // Pose, id and team are set before StartInitialize, so whatever runs during initialization
        // finds the owner's values.
        proxy.node().SetPose(token->position, engine::FromEuler(token->rotationAngles));
        proxy.SetEntityId(token->entityId);
        proxy.SetTeam(token->teamId);
        const std::string& definitionId = token->entityDefinitionId;
        // An empty id means no definition: nothing is loaded and null is passed on.
        EntityDefinition* definition =
            definitionId.empty() ? nullptr : GameEntityResources::LoadEntityDefinition(definitionId);
        proxy.StartInitialize(token->entityLevel, definition, &token->entityStats, token->initializationStats.get(),
                              token->equipments);
    } else {
        proxy.StartInitialize(GameEntity::kMinLevel, nullptr, nullptr);
    }
    proxy.onlyOwnerCanModifyStats = true;

    if (!token) return;
    // Effects already running go through the same handler as live ones, with their original times.
    // One begun at 10 for 8 and received at 15 is added with 10 and 8, not started afresh.
    for (const auto& [effectType, startTime, duration] : token->statusEffectStatsList) {
        OnStatusEffectAdded_Network(effectType, startTime, duration);
    }
}

void NetworkEntityView::OnInitialized() {
    NetworkObjectView::OnInitialized();
    const auto* token = attachToken<NetworkGameEntitySetupToken>();
    // A peer that attaches after the death gets no event for it, so the token carries the fact.
    // The kill waits until the base class has finished its own step, and names no attacker.
    if (token && token->isEntityDestroyed && gameEntity) gameEntity->Kill();
}

void NetworkEntityView::OnControllabilityChanged() {
    NetworkObjectView::OnControllabilityChanged();
    // Initialize copied the value only once; control can pass to another peer later, so it is
    // copied again.
    if (gameEntity) gameEntity->hasControl = hasControl();
}

void NetworkEntityView::Detached() {
    if (!gameEntity) return;
    GameEntity& bound = *gameEntity;
    // One list serves both roles, though a copy never subscribed to most of these events.
    for (engine::EventBase* event : std::initializer_list<engine::EventBase*>{
             &bound.HpChangedEvent, &bound.EntityStatsChangedEvent, &bound.DeathEvent, &bound.RespawnBeginEvent,
             &bound.RespawnedEvent, &bound.HurtEvent}) {
        event->RemoveAll(this);
    }
    if (StatusEffectController* effects = bound.statusEffectController.get()) {
        effects->EffectAddedEvent.RemoveAll(this);
        effects->EffectRemovedEvent.RemoveAll(this);
    }
    // Comes after the handlers are removed, so this kill is not sent out as a death by
    // OnEntityDestroyed_Local. Nothing is killed when the detach comes from the network having
    // stopped.
    if (destroyGameEntityOnDetached && engine::network().isRunning()) bound.Kill();
}

// The owner's side

void NetworkEntityView::PublishEvents(GameEntity& source) {
    source.EntityStatsChangedEvent.Add(this, &NetworkEntityView::OnEntityStatsChanged_Local);
    source.DeathEvent.Add(this, &NetworkEntityView::OnEntityDestroyed_Local);
    source.RespawnBeginEvent.Add(this, &NetworkEntityView::OnEntityRespawnBegin_Local);
    source.RespawnedEvent.Add(this, &NetworkEntityView::OnEntityRespawned_Local);
    source.HurtEvent.Add(this, &NetworkEntityView::OnEntityHurt_Local);
    if (StatusEffectController* effects = source.statusEffectController.get()) {
        effects->EffectAddedEvent.Add(this, &NetworkEntityView::OnStatusEffectAdded_Local);
        effects->EffectRemovedEvent.Add(this, &NetworkEntityView::OnStatusEffectRemoved_Local);
    }
}

void NetworkEntityView::OnEntityStatsChanged_Local(EntityStatsEntry& entry) const {
    SendEntityStatsUpdatedEvent(*entity(), entry);
}

// On the other peers, that detach kills the copy only where destroyGameEntityOnDetached is set,
// and then without an attacker.
void NetworkEntityView::OnEntityDestroyed_Local(GameEntity&, GameEntity* attacker) const {
    // Otherwise the others learn of it from the detach.
    if (!destroyNetworkEntityOnDestroy) SendEntityDestroyedEvent(*entity(), attacker);
}

void NetworkEntityView::OnEntityRespawnBegin_Local(GameEntity& source) const {
    SendEntityRespawnBeginEvent(*entity(), source.respawnReadyTime);
}

void NetworkEntityView::OnEntityRespawned_Local(GameEntity& source) const {
    // Reads the pose from the node when the event is raised, so the entity must already stand at
    // its new place by then.
    SendEntityRespawnedEvent(*entity(), source.node().position(), source.node().rotation());
}

void NetworkEntityView::OnEntityHurt_Local(GameEntity&, GameEntity*, float damage, int damageLevel,
                                           Vec3 damageForce) const {
    // The last two arguments change places: the local event gives the level before the force, the
    // sender takes the force before the level.
    SendNetworkEntityHurtEvent(damage, damageForce, damageLevel);
}

void NetworkEntityView::SendNetworkEntityHurtEvent(float damage, Vec3 damageForce, int damageLevel) const {
    // Goes through the entity itself and not the global listener, so it needs no target check. The
    // owner is left out because the hurt began there.
    auto event = NetworkEntityHurtEvent::Create(entity(), engine::EntityEventTargets::EveryoneExceptOwner);
    event.hurtTime = NetworkTime::time();
    event.damage = damage;
    event.damageForce = damageForce;
    event.damageLevel = damageLevel;
    event.Send();
}

void NetworkEntityView::OnStatusEffectAdded_Local(StatusEffectObject& effect) const {
    SendEntityStatusEffectAddedEvent(*entity(), effect.effectType(), effect.startTime, effect.duration);
}

void NetworkEntityView::OnStatusEffectRemoved_Local(StatusEffectObject& effect) const {
    SendEntityStatusEffectRemovedEvent(*entity(), effect.effectType());
}

// Everybody else's

void NetworkEntityView::FollowEvents(NetworkEntityEventListener& listener) {
    listener.EntityStatsUpdatedEvent.Add(this, &NetworkEntityView::OnEntityStatsChanged_Network);
    listener.EntityDestroyedEvent.Add(this, &NetworkEntityView::OnEntityDestroyed_Network);
    listener.EntityRespawnBeginEvent.Add(this, &NetworkEntityView::OnEntityRespawnBegin_Network);
    listener.EntityRespawnedEvent.Add(this, &NetworkEntityView::OnEntityRespawned_Network);
    listener.StatusEffectAddedEvent.Add(this, &NetworkEntityView::OnStatusEffectAdded_Network);
    listener.StatusEffectRemovedEvent.Add(this, &NetworkEntityView::OnStatusEffectRemoved_Network);
}

void NetworkEntityView::OnEntityStatsChanged_Network(EntityStatsName statsName, float statsValue) {
    if (!gameEntity) return;
    // A stat this entity does not have is skipped.
    if (EntityStatsEntry* entry = gameEntity->entityStats()[statsName]) entry->OverrideValue(statsValue);
    // The hit points may have come first, and been cut to the old maximum.
    if (statsName == EntityStatsName::HpMax && networkState()) gameEntity->ForceSetHp(networkState()->hp);
}

void NetworkEntityView::OnEntityDestroyed_Network(GameEntity* attacker) {
    if (gameEntity) gameEntity->Kill(attacker);
}

void NetworkEntityView::OnEntityRespawnBegin_Network(float respawnReadyTime) {
    if (gameEntity) gameEntity->BeginRespawn(respawnReadyTime);
}

void NetworkEntityView::OnEntityRespawned_Network(Vec3 position, Quat rotation) {
    if (gameEntity) gameEntity->Respawn(position, rotation);
}

void NetworkEntityView::OnStatusEffectAdded_Network(StatusEffectType effectType, float startTime, float duration) {
    if (!gameEntity || !gameEntity->statusEffectController) return;
    gameEntity->statusEffectController->Add(effectType, startTime, duration);
}

void NetworkEntityView::OnStatusEffectRemoved_Network(StatusEffectType effectType) {
    if (gameEntity && gameEntity->statusEffectController) gameEntity->statusEffectController->Remove(effectType);
}

// A hurt is not ordered with the death that followed it, and may come after it.
void NetworkEntityView::OnEvent(const NetworkEntityHurtEvent& event) {
    // The event can also arrive before Initialize has run, when the entity is not yet set up.
    if (!isInitialized() || !gameEntity || gameEntity->isDestroyed()) return;
    gameEntity->Hurt(event.damage, event.damageLevel);
    // Set after Hurt, so the time stamped by the sender is the one that remains, not the time of
    // arrival.
    gameEntity->lastHurtTime = event.hurtTime;
}

}  // namespace kestrelfall
