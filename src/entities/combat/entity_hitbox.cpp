/*
 * Turns the contacts of melee hitboxes into damage, push and effects. A hitbox filters what it
 * touches and raises `HitTargetEvent`; the binder listens to its listed hitboxes and works out
 * each blow in the name of its owner. `Initialize` must run before the first swing, as it sets the
 * owner and subscribes to the hitboxes. Damage and push take separate ways: the hit is built
 * without a force, and the target's movement controller is pushed directly.
 */
#include "entities/combat/entity_hitbox.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "entities/combat/damage_rules.h"
#include "entities/motion/entity_movement_controller.h"
#include "framework/services/prefab_spawner.h"

namespace kestrelfall {

using engine::Vec3;

ENGINE_TYPE(EntityHitbox, engine::Component) {
    type.Field("owner", &EntityHitbox::owner);
    type.Field("damageStats", &EntityHitbox::damageStats);
    type.Field("forceMultiplierIfBlocked", &EntityHitbox::forceMultiplierIfBlocked);
    type.Field("relativeForceDirection", &EntityHitbox::relativeForceDirection);
    type.Field("hitableObjectLayers", &EntityHitbox::hitableObjectLayers);
    type.Field("hitEffectSpawner", &EntityHitbox::hitEffectSpawner);
    type.Field("setHitEffectDirection", &EntityHitbox::setHitEffectDirection);
    type.Field("relativeHitEffectDirection", &EntityHitbox::relativeHitEffectDirection);
    type.Field("blockEffectSpawner", &EntityHitbox::blockEffectSpawner);
}

ENGINE_TYPE(EntityHitboxBinder, engine::Component) {
    type.Field("ownerEntity", &EntityHitboxBinder::ownerEntity);
    type.Field("hitboxGroups", &EntityHitboxBinder::hitboxGroups);
    type.Field("hitboxes", &EntityHitboxBinder::hitboxes);
    type.Method("ToggleHitboxGroups", &EntityHitboxBinder::ToggleHitboxGroups);
    type.Method("FindHitboxes", &EntityHitboxBinder::FindHitboxes);
}

void EntityHitbox::OnTriggerEnter(engine::Collider& other) {
    const engine::Ref<engine::Collider> collider(other);
    // A collider counts once until it leaves. It is noted before the filters below, so one that
    // they refuse is not tested again while it stays inside.
    if (std::ranges::count(_detectedColliders, collider) > 0) return;
    _detectedColliders.push_back(collider);

    if (!hitableObjectLayers.Contains(other.node().layer())) return;
    auto* target = other.node().Get<GameEntity>();
    if (target && owner != target && !ShouldIgnoreDamageCollision(*target)) HitTargetEvent.Raise(*this, *target);
}

// Forgetting the collider lets it be hit again the next time it enters.
void EntityHitbox::OnTriggerExit(engine::Collider& other) { std::erase(_detectedColliders, &other); }

bool EntityHitbox::ShouldIgnoreDamageCollision(const GameEntity& target) const {
    // Two entities of team 1 do not hurt each other unless the target allows it. Without an owner
    // there is no team to compare, so any target that is not destroyed passes.
    return target.isDestroyed() || (owner && owner->teamId == target.teamId && !target.allowDamageFromSameTeam);
}

Vec3 EntityHitbox::GetHitForce() const {
    // Normalized, so `relativeForceDirection` gives only the direction: (0, 0, 1) and (0, 0, 2)
    // push equally hard, and `damageForce` sets the strength.
    return engine::Normalized(node().TransformDirection(relativeForceDirection)) * damageStats.damageForce;
}

Vec3 EntityHitbox::GetHitEffectDirection() const { return node().TransformDirection(relativeHitEffectDirection); }

void EntityHitbox::SpawnEffect(Vec3 position, bool wasBlocked) const {
    PrefabSpawner* spawner = (wasBlocked ? blockEffectSpawner : hitEffectSpawner).get();
    if (!spawner) return;
    // The effect of a blocked blow is not turned, even with `setHitEffectDirection` on.
    const bool isTurned = setHitEffectDirection && !wasBlocked;
    spawner->Spawn(position, isTurned ? engine::LookRotation(GetHitEffectDirection()) : engine::kNoRotation);
}

void EntityHitboxBinder::Initialize(GameEntity* entity) {
    ownerEntity = entity;
    for (const auto& hitbox : hitboxes) {
        if (!hitbox) continue;
        hitbox->owner = entity;
        // `AddUnique` keeps a second `Initialize` from subscribing twice, which would deal each
        // blow twice.
        hitbox->HitTargetEvent.AddUnique(this, &EntityHitboxBinder::OnHitboxHitTarget);
    }
}

void EntityHitboxBinder::OnHitboxHitTarget(EntityHitbox& hitbox, GameEntity& target) {
    // Raised before the hit is built, so a listener can still change the hitbox's `damageStats`
    // for this blow.
    PreHitTargetEvent.Raise(hitbox, target);
    const DamageStats& stats = hitbox.damageStats;
    const Hit hit = MakeHit(stats, {});
    GameEntity* attacker = ownerEntity.get();

    // Push and effect go by what the hit could do, not by whether it counted here: a copy that is not the target's
    // owner refuses all damage, and must show the same blow.
    const bool canHurt = target.CalculateDamage(attacker, hit.damage, hit.breakDefense, hit.damageLevel) > 0.0f;
    // Comes after `CalculateDamage`, because taking the damage may change the state that its
    // answer depends on.
    const bool wasApplied = target.ApplyDamage(attacker, hit);
    // The owner's push reaches the other copies, which would otherwise be pushed twice.
    if (target.isOwner && target.movementController) {
        target.movementController->AddForce(CalculateHitboxHitForce(hitbox, canHurt));
    }
    // Goes by `wasApplied`, not `canHurt`: a copy that refused the damage shows the blow but must
    // not request effects.
    if (wasApplied) RequestStatusEffects(stats, target);
    // A target that is already destroyed may take no damage without having blocked, so it gets the
    // ordinary hit effect.
    hitbox.SpawnEffect(target.node().position(), /*wasBlocked=*/!canHurt && !target.isDestroyed());
    PostHitTargetEvent.Raise(hitbox, target);
}

Vec3 EntityHitboxBinder::CalculateHitboxHitForce(EntityHitbox& hitbox, bool isTargetHurt) const {
    // With a `damageForce` of 10 and a multiplier of 0.3, a blow that hurts pushes with 10 and a
    // blocked one with 3.
    const Vec3 force = hitbox.GetHitForce() * (isTargetHurt ? 1.0f : hitbox.forceMultiplierIfBlocked);
    // The post-processor gets the force after the block multiplier, and its result is used as it
    // is.
    return hitboxHitForcePostProcessor ? hitboxHitForcePostProcessor(force, hitbox) : force;
}

void EntityHitboxBinder::ToggleHitboxGroups(bool active) {
    for (const auto& group : hitboxGroups) {
        if (group) group->SetActive(active);
    }
}

void EntityHitboxBinder::FindHitboxes() {
    // Starting from empty lists makes this repeatable. Hitboxes found here have no owner or
    // listener from this binder until `Initialize` runs after it.
    hitboxes.clear();
    hitboxGroups.clear();
    const auto add = [this](EntityHitbox& hitbox) {
        hitboxes.emplace_back(hitbox);
        // One entry for each hitbox, so a parent with two of them is listed twice;
        // `ToggleHitboxGroups` then sets the same state on it twice.
        hitboxGroups.emplace_back(hitbox.node().parent());
    };
    // Groups may be switched off at this moment, and their hitboxes would be missed without
    // `IncludeInactive`.
    node().ForEachInChildren<EntityHitbox>(add, engine::Search::IncludeInactive);
}

}  // namespace kestrelfall
