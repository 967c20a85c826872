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

/// False refuses the contact.
using TargetValidationDelegate = std::function<bool(engine::Collider&)>;

/// Deals one hit to every entity that its trigger collider touches, again after each `minHitInterval`. Projectiles,
/// beams, explosions and skill areas all carry one.
class DamageTrigger : public engine::Component, public engine::ContactListener {
public:
    engine::Event<engine::Collider&> TriggerHitEvent;  ///< After every accepted contact, with walls too.
    engine::Event<GameEntity&> EntityHitEvent;         ///< Whether or not the entity took the damage.

    engine::Ref<GameEntity> ownerEntity;  ///< The attacker, which it never hits.
    DamageStats stats;
    float minHitInterval = 0.1f;               ///< Scaled seconds, for each collider; 0 or less for no limit.
    bool forceDirectionFollowForward = false;  ///< Otherwise it pushes away from itself.
    bool cancelVerticalDamageForce = true;
    engine::Ref<PrefabSpawner> damageEffectSpawner;
    bool spawnEffectAtTargetPosition = true;
    bool spawnEffectOnlyWhenDamageApplied = false;
    engine::LayerMask damageableObjectsLayers = engine::LayerMask::All();
    bool ignoreCollisions = false;
    bool ignoreTriggerCollider = false;
    TargetValidationDelegate targetValidator;

    /// One contact, from the physics or from a cast. Like the next two, it answers whether damage was applied.
    bool TriggerHit(engine::Collider& other);
    bool TryApplyDamage(engine::Collider& other);
    bool HitEntity(GameEntity& entity);
    bool ValidateTarget(engine::Collider& other) const { return !targetValidator || targetValidator(other); }
    /// 0 for one that was never hit.
    float GetColliderLastHitTime(engine::Collider& collider) const;

    void OnTriggerEnter(engine::Collider& other) override { TriggerHit(other); }
    void OnTriggerStay(engine::Collider& other) override { TriggerHit(other); }
    void OnDisable() override { _colliderHitTimeTable.clear(); }

protected:
    virtual engine::Vec3 CalculateForceDirection(engine::Vec3 targetPosition) const;

private:
    struct LastHit {
        engine::Ref<engine::Collider> collider;
        double time = 0.0;
    };

    /// False while the collider's interval runs; otherwise starts it anew.
    bool ClaimHit(engine::Collider& other);
    void SpawnEffect(const GameEntity& target, bool wasApplied) const;

    std::vector<LastHit> _colliderHitTimeTable;
};

}  // namespace kestrelfall
