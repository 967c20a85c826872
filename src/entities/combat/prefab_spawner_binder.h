#pragma once

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class DamageTrigger;
class GameEntity;
class PrefabSpawner;
class Projectile;

using SerializedEvent_DamageTrigger = engine::BoundEvent<DamageTrigger&>;

/// Announces each damage trigger that a spawner makes, so that it can be given an owner and its damage.
class PrefabSpawnerBinder_DamageTrigger : public engine::Component {
public:
    engine::Ref<PrefabSpawner> spawner;
    SerializedEvent_DamageTrigger damageTriggerSpawnedEvent;

    void OnCreate() override;

protected:
    virtual void OnDamageTriggerSpawned(DamageTrigger&) {}

private:
    void OnSpawned(engine::Node& spawned);
};

/// The trigger hits on behalf of `entity`.
class PrefabSpawnerBinder_EntityDamageTrigger : public PrefabSpawnerBinder_DamageTrigger {
public:
    engine::Ref<GameEntity> entity;

protected:
    void OnDamageTriggerSpawned(DamageTrigger& trigger) override;
};

/// The trigger, an explosion say, hits with the projectile's damage and on behalf of its owner.
class PrefabSpawnerBinder_ProjectileDamageTrigger : public PrefabSpawnerBinder_DamageTrigger {
public:
    engine::Ref<Projectile> projectile;

protected:
    void OnDamageTriggerSpawned(DamageTrigger& trigger) override;
};

}  // namespace kestrelfall
