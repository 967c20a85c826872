/*
 * Turns one shot into a volley, with a projectile for each firing point that is not excluded. The
 * TryFire overloads all end in the one that takes a Shot, which asks the validator and goes on to
 * StartFire. FireFrom places each projectile relative to the shot, and the virtual SpawnProjectile
 * sets it up. The weapon keeps a list of its projectiles in flight: spawning adds to it, and a
 * projectile's PreDestroyEvent takes it out again through Release.
 */
#include "entities/combat/projectile_weapon.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "entities/combat/damage_trigger.h"
#include "entities/combat/projectile.h"
#include "entities/core/game_entity.h"
#include "framework/services/prefab_spawner.h"

namespace kestrelfall {

using engine::Node;
using engine::Quat;
using engine::Vec3;

ENGINE_TYPE(ProjectileWeapon, engine::Component) {
    type.Field("ownerEntity", &ProjectileWeapon::ownerEntity);
    type.Field("firingPoints", &ProjectileWeapon::firingPoints);
    type.Field("fireEffectSpawners", &ProjectileWeapon::fireEffectSpawners);
    type.Field("projectileSpawner", &ProjectileWeapon::projectileSpawner);
    type.Field("overrideProjectileStats", &ProjectileWeapon::overrideProjectileStats);
    type.Field("projectileStats", &ProjectileWeapon::projectileStats);
    type.Field("overrideProjectileDamageStats", &ProjectileWeapon::overrideProjectileDamageStats);
    type.Field("projectileDamageStats", &ProjectileWeapon::projectileDamageStats);
    type.Field("clearProjectilesWhenOwnerDestroyed", &ProjectileWeapon::clearProjectilesWhenOwnerDestroyed);
    // A member pointer does not carry default arguments, so the form without one needs a lambda.
    type.Method("DestroyAllCreatedProjectiles",
                [](ProjectileWeapon& weapon) { weapon.DestroyAllCreatedProjectiles(); });
    type.Method("DestroyAllCreatedProjectiles", &ProjectileWeapon::DestroyAllCreatedProjectiles);
}

ENGINE_TYPE(CurvedProjectileWeapon, ProjectileWeapon) {
    type.Field("curveSelectionMethod", &CurvedProjectileWeapon::curveSelectionMethod);
}

void ProjectileWeapon::OnFirstFrame() {
    if (!clearProjectilesWhenOwnerDestroyed || !ownerEntity) return;
    // Passes false because the projectiles must go even if the weapon is disabled by the time its
    // owner dies.
    ownerEntity->DeathEvent.Add(this, [this] { DestroyAllCreatedProjectiles(false); });
}

// Firing

auto ProjectileWeapon::TryFire(int fireFrame, float fireTime, std::optional<int> customFireId)
    -> std::optional<Volley> {
    return TryFire(node().forward(), fireFrame, fireTime, customFireId);
}

auto ProjectileWeapon::TryFire(Vec3 direction, int fireFrame, float fireTime, std::optional<int> customFireId)
    -> std::optional<Volley> {
    return TryFire(node().position(), direction, fireFrame, fireTime, customFireId);
}

auto ProjectileWeapon::TryFire(Vec3 position, Vec3 direction, int fireFrame, float fireTime,
                               std::optional<int> customFireId) -> std::optional<Volley> {
    return TryFire(Shot{position, engine::LookRotation(direction), fireFrame, fireTime, customFireId});
}

auto ProjectileWeapon::TryFire(const Shot& shot, std::span<const int> excludedFiringPointIndexes)
    -> std::optional<Volley> {
    // A refused shot leaves the last fire frame, time and volley untouched. StartFire itself does
    // not ask the validator.
    if (preFireValidator && !preFireValidator(shot)) return std::nullopt;
    return StartFire(shot, excludedFiringPointIndexes);
}

auto ProjectileWeapon::StartFire(const Shot& shot, std::span<const int> excludedFiringPointIndexes) -> Volley {
    _lastFireFrame = shot.fireFrame;
    _lastFireTime = shot.fireTime;
    _lastVolley.clear();
    for (int index = 0; index < std::ssize(firingPoints); ++index) {
        // An entry may be null, if its point is unset or nothing was spawned. Excluded points get
        // no entry, so places can shift: with 3 points and index 1 excluded, entry 1 belongs to
        // point 2.
        if (std::ranges::count(excludedFiringPointIndexes, index) == 0) _lastVolley.emplace_back(FireFrom(index, shot));
    }
    return _lastVolley;
}

Projectile* ProjectileWeapon::FireFrom(int firingPointIndex, const Shot& shot) {
    const Node* point = firingPoints[firingPointIndex].get();
    if (!point) return nullptr;
    const Vec3 position = GetProjectileSpawnPosition(shot.position, shot.rotation, *point);
    const Quat rotation = GetProjectileSpawnRotation(shot.rotation, *point);
    Projectile* projectile = SpawnProjectile(firingPointIndex, position, rotation, shot.fireFrame);
    // Effects are matched to points by index, and the list may be shorter. The effect plays even
    // if no projectile came out.
    if (firingPointIndex < std::ssize(fireEffectSpawners) && fireEffectSpawners[firingPointIndex]) {
        fireEffectSpawners[firingPointIndex]->Spawn(position, rotation);
    }
    return projectile;
}

Projectile* ProjectileWeapon::SpawnProjectile(int, Vec3 position, Quat rotation, int) {
    Node* spawned = projectileSpawner ? projectileSpawner->Spawn(position, rotation) : nullptr;
    Projectile* projectile = spawned ? spawned->Get<Projectile>() : nullptr;
    if (!projectile) return nullptr;

    // Both overrides come before Initialize, where a beam already deals damage, and before the
    // velocity, which is worked out from the speed in these stats.
    if (overrideProjectileStats) projectile->stats = projectileStats;
    if (overrideProjectileDamageStats && projectile->damageTrigger) {
        projectile->damageTrigger->stats = projectileDamageStats;
    }
    // Tracked first, because a beam hits as it is initialised, and may die of that.
    if (std::ranges::count(_createdProjectiles, engine::Ref(projectile)) == 0) {
        _createdProjectiles.emplace_back(projectile);
    }
    // A pooled projectile may come round again, so neither the list nor the event takes this
    // weapon twice.
    projectile->PreDestroyEvent.AddUnique(this, &ProjectileWeapon::Release);
    projectile->Initialize(ownerEntity.get(), position, rotation);
    // Set after Initialize, which does not touch the velocity. A projectile that faces +Z with a
    // speed of 20 gets (0, 0, 20).
    projectile->velocity = spawned->forward() * projectile->stats.speed;
    return projectile;
}

Projectile* CurvedProjectileWeapon::SpawnProjectile(int firingPointIndex, Vec3 position, Quat rotation, int fireFrame) {
    Projectile* projectile = ProjectileWeapon::SpawnProjectile(firingPointIndex, position, rotation, fireFrame);
    // The cast of a null pointer is null, so this also covers a failed spawn. The test for empty
    // curves keeps the remainder in InitializeCurveProjectile from dividing by zero.
    auto* curved = dynamic_cast<CurvedProjectile*>(projectile);
    if (curved && !curved->horizonatalCurves.empty()) InitializeCurveProjectile(firingPointIndex, *curved, fireFrame);
    return projectile;
}

void CurvedProjectileWeapon::InitializeCurveProjectile(int firingPointIndex, CurvedProjectile& projectile,
                                                       int fireFrame) const {
    const int choice = curveSelectionMethod == CurveSelectionMethod::FireFrame ? fireFrame : firingPointIndex;
    // Wraps round the curves: frame 7 with 3 curves takes curve 1.
    projectile.selectedHorizontalCurveIndex = choice % static_cast<int>(projectile.horizonatalCurves.size());
}

// Projectiles in flight

void ProjectileWeapon::Release(Projectile& projectile) {
    // The projectile goes back to its pool, and another weapon may fire it next. That weapon's
    // flights must not report here.
    projectile.PreDestroyEvent.Remove(this, &ProjectileWeapon::Release);
    std::erase(_createdProjectiles, &projectile);
}

void ProjectileWeapon::DestroyAllCreatedProjectiles(bool onlyDestroyWhenActiveAndEnabled) {
    if (onlyDestroyWhenActiveAndEnabled && !isActiveAndEnabled()) return;
    // Each projectile leaves the list before it is killed, because Kill raises the event that
    // makes Release erase from the same list. A loop with iterators would break on that.
    // References that have become empty are just dropped.
    while (!_createdProjectiles.empty()) {
        Projectile* projectile = _createdProjectiles.front().get();
        _createdProjectiles.erase(_createdProjectiles.begin());
        if (projectile) projectile->Kill();
    }
}

// Geometry

Vec3 ProjectileWeapon::GetProjectileSpawnPosition(Vec3 weaponPosition, Quat weaponRotation,
                                                  const Node& firingPoint) const {
    // Goes by the shot's pose, not by where the weapon's node is now. A shot from (10, 0, 0)
    // facing +X, with a point 2 ahead of the weapon, starts at (12, 0, 0). The local position
    // serves as the offset from the weapon, which holds for its direct children.
    return weaponPosition + weaponRotation * firingPoint.localPosition();
}

Quat ProjectileWeapon::GetProjectileSpawnRotation(Quat weaponRotation, const Node& firingPoint) const {
    // Takes the point's direction relative to the weapon and applies it to the shot, so a point
    // splayed by 10 degrees stays 10 degrees off the aim. Only the direction is kept, not the
    // point's roll.
    return engine::LookRotation(weaponRotation * node().InverseTransformDirection(firingPoint.forward()));
}

Vec3 ProjectileWeapon::GetFiringPointsCenter() const {
    Vec3 sum;
    float count = 0.0f;
    for (const auto& point : firingPoints) {
        if (!point) continue;
        sum += point->position();
        ++count;
    }
    // With no usable point the weapon's own position stands in, which also avoids a division by
    // zero.
    return count > 0.0f ? sum / count : node().position();
}

float ProjectileWeapon::CalculateFiringRange() const {
    // Follows the same choice as SpawnProjectile, so the range fits what would really be fired.
    // Without an override or a prefab it is 0.
    if (overrideProjectileStats) return projectileStats.GetFiringRange();
    const Projectile* projectile = projectileTemplate();
    return projectile ? projectile->stats.GetFiringRange() : 0.0f;
}

float ProjectileWeapon::GetProjectileRadius() const {
    const Projectile* projectile = projectileTemplate();
    return projectile ? projectile->radius : 0.0f;
}

const Projectile* ProjectileWeapon::projectileTemplate() const {
    // Reads the prefab itself, so that range and radius are known before anything has been fired.
    return projectileSpawner && projectileSpawner->prefab ? projectileSpawner->prefab->Get<Projectile>() : nullptr;
}

}  // namespace kestrelfall
