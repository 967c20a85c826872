/*
 * Flies a pooled projectile from spawn to recycling. OnCreate wires the damage trigger once, and
 * Initialize then resets the state for each flight. OnFrame ages the projectile and either kills
 * it or places it by its age. A hit comes back through the trigger's event and may end the flight
 * by way of Kill.
 */
#include "entities/combat/projectile.h"

#include "controls/match_context.h"
#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "entities/combat/damage_trigger.h"
#include "entities/core/game_entity.h"
#include "framework/services/object_pool.h"
#include "framework/services/prefab_spawner.h"

namespace kestrelfall {

using engine::Collider;
using engine::Vec3;

ENGINE_TYPE(Projectile, engine::Component) {
    type.Field("ownerEntity", &Projectile::ownerEntity);
    type.Field("damageTrigger", &Projectile::damageTrigger);
    type.Field("radius", &Projectile::radius);
    type.Field("stats", &Projectile::stats);
    type.Field("autoUpdateLife", &Projectile::autoUpdateLife);
    type.Field("autoDestroy", &Projectile::autoDestroy);
    type.Field("destroyOnHitObjectLayers", &Projectile::destroyOnHitObjectLayers);
    type.Field("dontHitProjectileFromSameOwner", &Projectile::dontHitProjectileFromSameOwner);
    type.Field("dontHitAllies", &Projectile::dontHitAllies);
    type.Field("autoMove", &Projectile::autoMove);
    type.Field("destructionEffectSpawner", &Projectile::destructionEffectSpawner);
    type.Field("shouldUpdateLookRotation", &Projectile::shouldUpdateLookRotation);
    type.Field("shouldLookAtMovementDirection", &Projectile::shouldLookAtMovementDirection);
    type.Field("lookAtSpeed", &Projectile::lookAtSpeed);
    type.Method("Kill", &Projectile::Kill);
}

ENGINE_TYPE(CurvedProjectile, Projectile) { type.Field("horizonatalCurves", &CurvedProjectile::horizonatalCurves); }

void Projectile::OnCreate() {
    if (!damageTrigger) return;
    damageTrigger->TriggerHitEvent.Add(this, &Projectile::OnDamageTriggerHit);
    damageTrigger->targetValidator = MakeTargetValidator();
}

void Projectile::Initialize(GameEntity* owner, Vec3 position, engine::Quat rotation) {
    ownerEntity = owner;
    if (damageTrigger) damageTrigger->ownerEntity = owner;
    elapsedTime = 0.0f;
    // Kill left this set on a pooled copy, and while it is set the projectile neither moves nor
    // hits.
    _isDestroyed = false;
    startPosition = position;
    startRotation = rotation;
    lookAtDirection = {};  // Or a pooled copy would turn to where its last flight went.
}

void Projectile::OnFrame() {
    if (_isDestroyed) return;
    if (autoUpdateLife) elapsedTime += GameTime::deltaTime();
    // Tested before moving, so the projectile is not placed at an age beyond its life.
    if (autoDestroy && elapsedTime >= stats.life) {
        Kill();
    } else if (autoMove) {
        Move();
    }
    if (shouldUpdateLookRotation) UpdateLookRotation();
}

void Projectile::Move() {
    const Vec3 position = GetPositionAtTime(elapsedTime);
    // Must be read before SetPosition, after which the difference would be zero.
    if (shouldLookAtMovementDirection) lookAtDirection = position - node().position();
    SetPosition(position);
}

void Projectile::SetPosition(Vec3 position) { node().setPosition(position); }

void Projectile::UpdateLookRotation() {
    // A zero vector gives no direction to look in.
    if (lookAtDirection == Vec3()) return;
    // At a speed of 6 and a frame of 0.02 s, 12% of the remaining turn is made.
    const float share = lookAtSpeed * engine::Clock::deltaTime();
    node().setRotation(engine::Lerp(node().rotation(), engine::LookRotation(lookAtDirection), share));
}

void Projectile::TriggerHit(Collider& collider) {
    if (damageTrigger) damageTrigger->TriggerHit(collider);
}

std::function<bool(Collider&)> Projectile::MakeTargetValidator() {
    // The validator is handed to other objects, so it tests its reference first and refuses every
    // target once the projectile is gone.
    return
        [self = engine::Ref(this)](Collider& collider) { return self && self->ValidateDamageTriggerTarget(collider); };
}

bool Projectile::ValidateDamageTriggerTarget(Collider& collider) const {
    if (_isDestroyed) return false;
    // Without an owner there is no team or sibling to compare with, so everything is a target.
    if (!ownerEntity) return true;
    const engine::Node& other = collider.node();
    if (&other == &ownerEntity->node()) return false;
    const auto* entity = dontHitAllies ? other.Get<GameEntity>() : nullptr;
    if (entity && entity->teamId == ownerEntity->teamId) return false;
    const auto* projectile = dontHitProjectileFromSameOwner ? other.Get<Projectile>() : nullptr;
    return !projectile || projectile->ownerEntity != ownerEntity;
}

void Projectile::OnDamageTriggerHit(Collider& collider) {
    if (destroyOnHitObjectLayers.Contains(collider.node().layer())) Kill();
}

void Projectile::Kill() {
    // Several hits in one frame, or a listener of the event below, may call this again. Only the
    // first call goes on, so the node is recycled once per flight.
    if (std::exchange(_isDestroyed, true)) return;
    elapsedTime = 0.0f;
    PreDestroyEvent.Raise(*this);
    ObjectPool::Recycle(node());
    if (destructionEffectSpawner) destructionEffectSpawner->Spawn();
}

Vec3 CurvedProjectile::GetPositionAtTime(float time) const {
    // A negative index becomes a huge unsigned number, so it fails the range test like one that is
    // too large, and the flight is straight.
    const auto index = static_cast<std::size_t>(selectedHorizontalCurveIndex);
    const float offset = index < horizonatalCurves.size() ? horizonatalCurves[index].Evaluate(time) : 0.0f;
    // The offset turns with the velocity: at 10 units per second, after 1 s and with a curve value
    // of 2, the projectile is 10 ahead and 2 to the right.
    return Projectile::GetPositionAtTime(time) + engine::LookRotation(velocity) * (engine::kRight * offset);
}

}  // namespace kestrelfall
