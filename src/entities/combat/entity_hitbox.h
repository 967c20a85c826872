#pragma once

#include <functional>
#include <vector>

#include "content/stats/combat_stats.h"
#include "engine/core/event.h"
#include "engine/core/maths.h"
#include "engine/physics/contact_listener.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace kestrelfall {

class GameEntity;
class PrefabSpawner;

/// A melee hit volume on a model. It reports a target once for each entry, so an attack switches it on and off.
class EntityHitbox : public engine::Component, public engine::ContactListener {
public:
    engine::Event<EntityHitbox&, GameEntity&> HitTargetEvent;

    engine::Ref<GameEntity> owner;  ///< Set by the binder.
    DamageStats damageStats;
    float forceMultiplierIfBlocked = 0.5f;
    engine::Vec3 relativeForceDirection = engine::kForward;
    engine::LayerMask hitableObjectLayers = engine::LayerMask::All();
    engine::Ref<PrefabSpawner> hitEffectSpawner;
    bool setHitEffectDirection = false;
    engine::Vec3 relativeHitEffectDirection = engine::kForward;
    engine::Ref<PrefabSpawner> blockEffectSpawner;  ///< For a hit that can do no damage.

    engine::Vec3 GetHitForce() const;
    engine::Vec3 GetHitEffectDirection() const;
    void SpawnEffect(engine::Vec3 position, bool wasBlocked) const;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override { _detectedColliders.clear(); }

private:
    bool ShouldIgnoreDamageCollision(const GameEntity& target) const;

    std::vector<engine::Ref<engine::Collider>> _detectedColliders;
};

/// Owns a character's hitboxes, and turns their touches into damage, a push and an effect.
class EntityHitboxBinder : public engine::Component {
public:
    engine::Event<EntityHitbox&, GameEntity&> PreHitTargetEvent;
    engine::Event<EntityHitbox&, GameEntity&> PostHitTargetEvent;

    std::function<engine::Vec3(engine::Vec3 force, EntityHitbox&)> hitboxHitForcePostProcessor;
    engine::Ref<GameEntity> ownerEntity;
    std::vector<engine::Ref<engine::Node>> hitboxGroups;  ///< What `ToggleHitboxGroups` switches.
    std::vector<engine::Ref<EntityHitbox>> hitboxes;

    virtual void Initialize(GameEntity* entity);
    void ToggleHitboxGroups(bool active);
    /// Fills both lists from the hitboxes below it, each with its parent as its group.
    void FindHitboxes();

protected:
    virtual engine::Vec3 CalculateHitboxHitForce(EntityHitbox& hitbox, bool isTargetHurt) const;
    virtual void OnHitboxHitTarget(EntityHitbox& hitbox, GameEntity& target);
};

}  // namespace kestrelfall
