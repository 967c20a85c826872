/*
 * Turns a collider's entry into bound calls, and separately brings in a group of hidden entities
 * and reports when all are gone. The ambush subscribes to its entities' deaths on its first frame,
 * may hide them then, and wakes them from a routine that Trigger starts once. Each death rechecks
 * the whole group.
 */
#include "entities/motion/entity_trigger.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "entities/core/game_entity.h"
#include "framework/services/object_pool.h"

namespace kestrelfall {

using engine::Ref;

ENGINE_TYPE(EntityTrigger, engine::Component) {
    type.Field("triggerOnce", &EntityTrigger::triggerOnce);
    type.Field("deactivateOnTriggered", &EntityTrigger::deactivateOnTriggered);
    type.Field("triggerableObjectLayer", &EntityTrigger::triggerableObjectLayer);
    type.Field("triggerEvent", &EntityTrigger::triggerEvent);
    type.Method("OnTriggered", &EntityTrigger::OnTriggered);
}

ENGINE_TYPE(EntityActivationTrigger, engine::Component) {
    type.Field("entities", &EntityActivationTrigger::entities);
    type.Field("activationInterval", &EntityActivationTrigger::activationInterval);
    type.Field("activationDelay", &EntityActivationTrigger::activationDelay);
    type.Field("activationEffectPrefab", &EntityActivationTrigger::activationEffectPrefab);
    type.Field("deactivateEntitiesOnStart", &EntityActivationTrigger::deactivateEntitiesOnStart);
    type.Field("allEntitiesDestroyedEvent", &EntityActivationTrigger::allEntitiesDestroyedEvent);
    type.Method("Trigger", &EntityActivationTrigger::Trigger);
    type.Method("DeactivateEntities", &EntityActivationTrigger::DeactivateEntities);
}

void EntityTrigger::OnTriggerEnter(engine::Collider& other) {
    if ((triggerOnce && _isTriggered) || !triggerableObjectLayer.Contains(other.node().layer())) return;
    // Set before the calls run, so an entry that they cause in turn is already refused when
    // triggerOnce is on.
    _isTriggered = true;
    OnTriggered();
}

// A direct call passes by the layer and once checks, and leaves isTriggered as it was.
void EntityTrigger::OnTriggered() {
    // Raised before the node is deactivated, so the bound calls still find it active.
    triggerEvent.Raise();
    if (deactivateOnTriggered) node().SetActive(false);
}

void EntityActivationTrigger::OnFirstFrame() {
    for (const Ref<GameEntity>& entity : entities) {
        if (entity) entity->DeathEvent.Add(this, &EntityActivationTrigger::OnEntityDeath);
    }
    if (deactivateEntitiesOnStart) DeactivateEntities();
}

void EntityActivationTrigger::DeactivateEntities() {
    for (const Ref<GameEntity>& entity : entities) {
        if (entity) entity->node().SetActive(false);
    }
}

void EntityActivationTrigger::Trigger() {
    // The flag is set even when deactivateEntitiesOnStart is off; the call then starts nothing,
    // and later calls do not either.
    if (!std::exchange(_isTriggered, true) && deactivateEntitiesOnStart) Start(ActivateEntities());
}

engine::Routine EntityActivationTrigger::ActivateEntities() {
    if (activationDelay > 0.0f) co_await engine::Seconds(activationDelay);
    // Iterates over a copy, because the routine suspends inside the loop and a change to the list
    // meanwhile would invalidate the iteration. With a delay of 0.1 and an interval of 0.3, three
    // entities arrive at about 0.1, 0.4 and 0.7 seconds.
    for (const Ref<GameEntity>& entity : std::vector(entities)) {
        // An empty entry is passed over without using up an interval.
        if (!entity) continue;
        engine::Node& arrival = entity->node();
        arrival.SetActive(true);
        ObjectPool::Spawn(activationEffectPrefab, arrival.position());
        if (activationInterval > 0.0f) co_await engine::Seconds(activationInterval);
    }
}

void EntityActivationTrigger::OnEntityDeath() {
    // Empty references count as gone, so a removed entity does not hold the event back. An entity
    // must report isDestroyed by the time its DeathEvent is raised, or its own death will not
    // complete the group.
    const auto isGone = [](const Ref<GameEntity>& entity) { return !entity || entity->isDestroyed(); };
    if (std::ranges::all_of(entities, isGone)) allEntitiesDestroyedEvent.Raise();
}

}  // namespace kestrelfall
