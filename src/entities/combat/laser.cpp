/*
 * Casts a beam in two steps and deals its damage. UpdateLaser first cuts the line from start to
 * aim at an obstacle, then sweeps only what is left of it for entities, and hands both ends to the
 * renderer. An entity must pass the damage trigger's validator, and a timer spaces out the ticks.
 * Initialize has to come first: until then the beam passes through entities and the renderer is
 * not updated. LaserDamageTrigger reads the stored ends to aim its push, and LaserProjectile ties
 * the beam to a pooled projectile's life.
 */
#include "entities/combat/laser.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "entities/combat/laser_renderer.h"
#include "entities/core/game_entity.h"

namespace kestrelfall {

using engine::Collider;
using engine::Vec3;

ENGINE_TYPE(Laser, engine::Component) {
    type.Field("ownerEntity", &Laser::ownerEntity);
    type.Field("obstacleLayer", &Laser::obstacleLayer);
    type.Field("obstacleRaycastRadius", &Laser::obstacleRaycastRadius);
    type.Field("hitableEntityLayers", &Laser::hitableEntityLayers);
    type.Field("entityRaycastRadius", &Laser::entityRaycastRadius);
    type.Field("blockLaserOnHitEntity", &Laser::blockLaserOnHitEntity);
    type.Field("enableRaycastAll", &Laser::enableRaycastAll);
    type.Field("raycastHitResultsBuffer", &Laser::raycastHitResultsBuffer);
    type.Field("maxRaycastDistance", &Laser::maxRaycastDistance);
    type.Field("damageTrigger", &Laser::damageTrigger);
    type.Field("damageInterval", &Laser::damageInterval);
    type.Field("startPoint", &Laser::startPoint);
    type.Field("endPoint", &Laser::endPoint);
    type.Field("laserRenderer", &Laser::laserRenderer);
    type.Field("alwaysUpdate", &Laser::alwaysUpdate);
    type.Field("initializeOnStart", &Laser::initializeOnStart);
}

ENGINE_TYPE(LaserDamageTrigger, DamageTrigger) { type.Field("laser", &LaserDamageTrigger::laser); }

ENGINE_TYPE(LaserProjectile, Projectile) { type.Field("laser", &LaserProjectile::laser); }

void Laser::OnFirstFrame() {
    if (!initializeOnStart || _isInitialized) return;
    // This validator spares just the owner's own node, and accepts everything if there is no
    // owner.
    Initialize(ownerEntity.get(), [self = engine::Ref(this)](Collider& collider) {
        return !self || !self->ownerEntity || &self->ownerEntity->node() != &collider.node();
    });
}

void Laser::OnEnable() {
    if (_isInitialized) {
        // Cast again at once, so that the beam does not show for a frame where it last was.
        UpdateLaser();
    } else if (laserRenderer) {
        laserRenderer->node().SetActive(false);
    }
}

void Laser::OnFrame() {
    if (alwaysUpdate || (laserRenderer && laserRenderer->isVisible())) UpdateLaser();
}

void Laser::Initialize(GameEntity* owner, TargetValidationDelegate targetValidator) {
    ownerEntity = owner;
    // Set before the cast below, because ProcessHit, IsDamageDue and the renderer's update all
    // depend on it.
    _isInitialized = true;
    if (damageTrigger) {
        damageTrigger->ownerEntity = owner;
        damageTrigger->targetValidator = std::move(targetValidator);
    }
    // Makes the first tick due as soon as the clock is past the interval: at 12.0 s with an
    // interval of 0.5, 12.0 - 0.0 > 0.5.
    _lastDamageTriggerTime = 0.0;
    if (laserRenderer) laserRenderer->node().SetActive(true);
    UpdateLaser();
}

void Laser::UpdateLaser() {
    _startPosition = (startPoint ? *startPoint : node()).position();
    const Vec3 aim = endPoint ? endPoint->position() : node().position() + node().forward() * maxRaycastDistance;
    // Stored before the sweep too, because the push of a hit goes by the beam's line.
    _endPosition = ProcessRaycastAgainstObstacle(_startPosition, aim);
    // The sweep gets the length that the obstacle left, so nobody behind a wall is reached. A
    // blocking entity shortens the beam once more.
    _endPosition = ProcessRaycastAgainstEntity(_startPosition, _endPosition);
    if (laserRenderer && _isInitialized) laserRenderer->UpdateRenderer(_startPosition, _endPosition);
}

Vec3 Laser::ProcessRaycastAgainstObstacle(Vec3 start, Vec3 end) const {
    const engine::Ray beam{start, engine::Normalized(end - start)};
    const auto hit = engine::physics::SphereCast(start, obstacleRaycastRadius, beam.direction,
                                                 engine::Distance(start, end), obstacleLayer);
    // The end stays on the beam's axis, at the distance of the hit. The point of contact may lie
    // beside the axis by up to the cast's radius, and would make the beam swing.
    return hit ? beam.At(hit->distance) : end;
}

Vec3 Laser::ProcessRaycastAgainstEntity(Vec3 start, Vec3 end) {
    const engine::Ray beam{start, engine::Normalized(end - start)};
    const auto hits = Sweep(beam, engine::Distance(start, end));
    // Decided once: all that one sweep crosses is damaged together.
    const bool isDamaging = IsDamageDue();
    for (const engine::RaycastHit& hit : hits) {
        if (!ProcessHit(*hit.collider)) continue;
        if (isDamaging) {
            // With a positive interval this ends the tick for any later question: a second target
            // would find 0 > 0.5 false. That is why the loop goes by isDamaging.
            _lastDamageTriggerTime = engine::Clock::preciseTime();
            damageTrigger->TriggerHit(*hit.collider);
        }
        // Blocking does not wait for a tick, so the beam keeps its length between two ticks.
        if (blockLaserOnHitEntity) return beam.At(hit.distance);
    }
    return end;
}

std::span<const engine::RaycastHit> Laser::Sweep(const engine::Ray& beam, float length) {
    // The buffer bounds overlaps and cast together: of 10 places, 3 entities at the muzzle leave 7
    // for the cast. A size of zero or less finds nothing.
    _raycastHits.resize(enableRaycastAll ? std::max(raycastHitResultsBuffer, 0) : 1);
    const std::span<engine::RaycastHit> hits(_raycastHits);
    std::size_t count = 0;
    if (enableRaycastAll) {
        // A cast skips what it starts in, and so would miss whoever stands right at the muzzle.
        _collidersAtStart.resize(hits.size());
        for (Collider* collider :
             engine::physics::OverlapSphere(beam.origin, entityRaycastRadius, _collidersAtStart, hitableEntityLayers)) {
            // These go in first to keep the order nearest first. The overlap buffer is as long as
            // the hit buffer, so count cannot run past its end.
            if (collider->node().Get<GameEntity>()) hits[count++] = {.collider = collider, .point = beam.origin};
        }
    }
    const auto crossed = engine::physics::SphereCastAll(beam.origin, entityRaycastRadius, beam.direction, length,
                                                        hits.subspan(count), hitableEntityLayers);
    return hits.first(count + crossed.size());
}

// A collider without a GameEntity on its node counts as hit without asking the validator, so it
// can stop the beam even before Initialize.
bool Laser::ProcessHit(Collider& collider) const {
    if (!collider.node().Get<GameEntity>()) return true;
    return _isInitialized && damageTrigger && damageTrigger->ValidateTarget(collider);
}

bool Laser::IsDamageDue() const {
    if (!_isInitialized || !damageTrigger) return false;
    return damageInterval <= 0.0f || engine::Clock::preciseTime() - _lastDamageTriggerTime > damageInterval;
}

// Takes the target's offset from the beam's start and removes the part along the beam. For a beam
// along +Z from the origin, a target at (2, 0, 7) is pushed along (1, 0, 0). A target on the axis
// has no side to go to, so it is pushed along the beam.
Vec3 LaserDamageTrigger::CalculateForceDirection(Vec3 targetPosition) const {
    if (!laser) return DamageTrigger::CalculateForceDirection(targetPosition);
    constexpr float kOnAxis = 1e-3f;
    const Vec3 axis = engine::Normalized(laser->endPosition() - laser->startPosition());
    const Vec3 aside = engine::Flattened(engine::ProjectOnPlane(targetPosition - laser->startPosition(), axis));
    return engine::Length(aside) < kOnAxis ? axis : engine::Normalized(aside);
}

void LaserProjectile::Initialize(GameEntity* owner, Vec3 position, engine::Quat rotation) {
    // The base goes first, since it sets the owner and clears the destroyed flag. The laser casts
    // inside its own Initialize, and the validator would refuse every target of a pooled copy
    // still marked as destroyed.
    Projectile::Initialize(owner, position, rotation);
    if (laser) laser->Initialize(owner, MakeTargetValidator());
}

void LaserProjectile::Kill() {
    Projectile::Kill();
    // Without this a pooled copy would count as live when it is enabled again, and would cast
    // before it has its new owner.
    if (laser) laser->Reset();
}

}  // namespace kestrelfall
