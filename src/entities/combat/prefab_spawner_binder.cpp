/*
 * Passes an owner, and for projectiles also the damage, to each damage trigger as its spawner
 * makes it. OnCreate subscribes to the spawner, OnSpawned picks out the nodes that carry a
 * trigger, and the subclasses fill it in through a virtual hook.
 */
#include "entities/combat/prefab_spawner_binder.h"

#include "entities/combat/damage_trigger.h"
#include "entities/combat/projectile.h"
#include "entities/core/game_entity.h"
#include "framework/services/prefab_spawner.h"

namespace kestrelfall {

ENGINE_TYPE(PrefabSpawnerBinder_DamageTrigger, engine::Component) {
    type.Field("spawner", &PrefabSpawnerBinder_DamageTrigger::spawner);
    type.Field("damageTriggerSpawnedEvent", &PrefabSpawnerBinder_DamageTrigger::damageTriggerSpawnedEvent);
}

ENGINE_TYPE(PrefabSpawnerBinder_EntityDamageTrigger, PrefabSpawnerBinder_DamageTrigger) {
    type.Field("entity", &PrefabSpawnerBinder_EntityDamageTrigger::entity);
}

ENGINE_TYPE(PrefabSpawnerBinder_ProjectileDamageTrigger, PrefabSpawnerBinder_DamageTrigger) {
    type.Field("projectile", &PrefabSpawnerBinder_ProjectileDamageTrigger::projectile);
}

void PrefabSpawnerBinder_DamageTrigger::OnCreate() {
    if (!spawner) return;
    spawner->spawnedEvent.Add(this, [this](engine::Node& spawned, engine::Vec3, engine::Quat) { OnSpawned(spawned); });
}

void PrefabSpawnerBinder_DamageTrigger::OnSpawned(engine::Node& spawned) {
    auto* trigger = spawned.Get<DamageTrigger>();
    // A spawner may also make things that do no damage, and these raise no event.
    if (!trigger) return;
    OnDamageTriggerSpawned(*trigger);
    // Raised after the hook, so that listeners see the owner and stats already set.
    damageTriggerSpawnedEvent.Raise(*trigger);
}

void PrefabSpawnerBinder_EntityDamageTrigger::OnDamageTriggerSpawned(DamageTrigger& trigger) {
    trigger.ownerEntity = entity;
}

void PrefabSpawnerBinder_ProjectileDamageTrigger::OnDamageTriggerSpawned(DamageTrigger& trigger) {
    // Without a source for the damage the trigger keeps its own owner and stats.
    if (!projectile || !projectile->damageTrigger) return;
    trigger.ownerEntity = projectile->ownerEntity;
    trigger.stats = projectile->damageTrigger->stats;
}

}  // namespace kestrelfall
