/*
 * Turns contacts, from physics callbacks or direct calls, into damage on entities. `TriggerHit`
 * filters a contact, claims the collider's interval and asks the validator; `TryApplyDamage` then
 * checks the layer and the entity, and `HitEntity` builds the hit and delivers it. A caller that
 * enters at one of the later steps skips the checks before it. The times of past hits are held in
 * one table, which is emptied when the component is disabled.
 */
#include "entities/combat/damage_trigger.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "entities/combat/damage_rules.h"
#include "framework/services/prefab_spawner.h"

namespace kestrelfall {

using engine::Collider;
using engine::Vec3;

ENGINE_TYPE(DamageTrigger, engine::Component) {
    type.Field("ownerEntity", &DamageTrigger::ownerEntity);
    type.Field("stats", &DamageTrigger::stats);
    type.Field("minHitInterval", &DamageTrigger::minHitInterval);
    type.Field("forceDirectionFollowForward", &DamageTrigger::forceDirectionFollowForward);
    type.Field("cancelVerticalDamageForce", &DamageTrigger::cancelVerticalDamageForce);
    type.Field("damageEffectSpawner", &DamageTrigger::damageEffectSpawner);
    type.Field("spawnEffectAtTargetPosition", &DamageTrigger::spawnEffectAtTargetPosition);
    type.Field("spawnEffectOnlyWhenDamageApplied", &DamageTrigger::spawnEffectOnlyWhenDamageApplied);
    type.Field("damageableObjectsLayers", &DamageTrigger::damageableObjectsLayers);
    type.Field("ignoreCollisions", &DamageTrigger::ignoreCollisions);
    type.Field("ignoreTriggerCollider", &DamageTrigger::ignoreTriggerCollider);
}

bool DamageTrigger::TriggerHit(Collider& other) {
    // Contacts dropped here neither start an interval nor raise `TriggerHitEvent`.
    if (ignoreCollisions || (ignoreTriggerCollider && other.isTrigger())) return false;
    // The claim comes first, so a contact that the validator refuses still starts the interval,
    // and that collider is not put to it again until the interval is over.
    if (!ClaimHit(other) || !ValidateTarget(other)) return false;
    const bool wasApplied = TryApplyDamage(other);
    TriggerHitEvent.Raise(other);
    return wasApplied;
}

bool DamageTrigger::ClaimHit(Collider& other) {
    // Nothing is recorded without a limit, so `GetColliderLastHitTime` answers 0 for these hits.
    if (minHitInterval <= 0.0f) return true;
    const double now = engine::Clock::preciseTime();
    const engine::Ref<Collider> collider(other);
    const auto last = std::ranges::find(_colliderHitTimeTable, collider, &LastHit::collider);
    if (last == _colliderHitTimeTable.end()) {
        // Entries of colliders that are gone are removed whenever a new one is added, which keeps
        // the table from growing for good. This invalidates `last`, which is not used again on
        // this path.
        std::erase_if(_colliderHitTimeTable, [](const LastHit& hit) { return !hit.collider; });
        _colliderHitTimeTable.push_back({collider, now});
        return true;
    }
    // With an interval of 0.1 and a hit at 5.00, a contact at 5.06 is refused and one at 5.12
    // counts. A refusal leaves the stored time alone; otherwise steady contact would keep pushing
    // the next hit back.
    if (now - last->time < minHitInterval) return false;
    last->time = now;
    return true;
}

float DamageTrigger::GetColliderLastHitTime(Collider& collider) const {
    const auto last = std::ranges::find(_colliderHitTimeTable, engine::Ref<Collider>(collider), &LastHit::collider);
    return last == _colliderHitTimeTable.end() ? 0.0f : static_cast<float>(last->time);
}

bool DamageTrigger::TryApplyDamage(Collider& other) {
    if (!enabled() || !damageableObjectsLayers.Contains(other.node().layer())) return false;
    // The entity must be on the collider's own node; parents are not searched.
    auto* entity = other.node().Get<GameEntity>();
    return entity && ownerEntity != entity && HitEntity(*entity);
}

bool DamageTrigger::HitEntity(GameEntity& entity) {
    // A destroyed entity gets no effect and raises no `EntityHitEvent` either.
    if (entity.isDestroyed()) return false;
    Vec3 force = CalculateForceDirection(entity.node().position()) * stats.damageForce;
    // The rest is not scaled up again, so a slanted push gets weaker: a direction of (0.6, 0.8, 0)
    // with a force of 10 leaves 6 along x.
    if (cancelVerticalDamageForce) force.y = 0.0f;

    const bool wasApplied = entity.ApplyDamage(ownerEntity.get(), MakeHit(stats, force));
    if (wasApplied) RequestStatusEffects(stats, entity);
    SpawnEffect(entity, wasApplied);
    EntityHitEvent.Raise(entity);
    return wasApplied;
}

void DamageTrigger::SpawnEffect(const GameEntity& target, bool wasApplied) const {
    if (!damageEffectSpawner || (spawnEffectOnlyWhenDamageApplied && !wasApplied)) return;
    const engine::Node& place = spawnEffectAtTargetPosition ? target.node() : node();
    damageEffectSpawner->Spawn(place.position(), engine::kNoRotation);
}

Vec3 DamageTrigger::CalculateForceDirection(Vec3 targetPosition) const {
    return forceDirectionFollowForward ? node().forward() : engine::Normalized(targetPosition - node().position());
}

}  // namespace kestrelfall
