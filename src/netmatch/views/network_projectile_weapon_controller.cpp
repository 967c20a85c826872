/*
 * Fires a weapon's projectiles on several peers and ends them together. PreFireValidation takes
 * over each local shot, the owner announces it, and StartFire_Network creates projectiles under
 * ids worked out from firing point and fire id. On another peer the listener hands the
 * announcement to OnNetworkProjectileWeaponFire, which finds predicted projectiles by the same
 * ids, moves them onto the announced path and fires those that are lacking. When a projectile is
 * destroyed, the owner announces its last position, and the others end their copy there. No shot
 * is announced or accepted until the weapon has its network id.
 */
#include "netmatch/views/network_projectile_weapon_controller.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/net/hitbox.h"
#include "engine/scene/node.h"
#include "entities/combat/damage_trigger.h"
#include "entities/combat/projectile.h"
#include "entities/combat/projectile_weapon.h"
#include "entities/core/game_entity.h"
#include "match/core/game_time_manager.h"
#include "netmatch/views/network_global_event_listener.h"

namespace kestrelfall {

using engine::Quat;
using engine::Vec3;
using Controller = NetworkProjectileWeaponController;

ENGINE_TYPE(NetworkProjectileWeaponController, engine::Component) {
    type.Field("weaponId", &Controller::weaponId);
    type.Field("networkEntity", &Controller::networkEntity);
    type.Field("projectileWeapon", &Controller::projectileWeapon);
    type.Field("networkProjectileEventListener", &Controller::networkProjectileEventListener);
    type.Field("playerHitboxes", &Controller::playerHitboxes);
    type.Field("controllerInterpolationSpeedMultiplier", &Controller::controllerInterpolationSpeedMultiplier);
}

void Controller::OnCreate() {
    if (!projectileWeapon) return;
    if (NetworkProjectileEventListener* listener = networkProjectileEventListener.get()) {
        listener->ProjectileWeaponFireEvent.Add(this, &Controller::OnNetworkProjectileWeaponFire);
        listener->ProjectileDestroyEvent.Add(this, &Controller::OnNetworkProjectileDestroyed);
    }
    // The weapon may outlive this controller. Once the reference is empty the answer is true, and
    // the weapon fires by itself.
    projectileWeapon->preFireValidator = [self = engine::Ref(this)](const Shot& shot) {
        return !self || self->PreFireValidation(shot);
    };
    // The network id is built from the character's own id, so it has to wait until the character
    // is initialised.
    if (GameEntity* owner = projectileWeapon->ownerEntity.get()) {
        owner->InitializedEvent.Add(this, &Controller::OnOwnerEntityInitialized);
    }
}

// Ids

int Controller::firingPointCount() const { return static_cast<int>(projectileWeapon->firingPoints.size()); }
bool Controller::isOwner() const { return projectileWeapon->ownerEntity && projectileWeapon->ownerEntity->isOwner; }

// Peers must arrive at the same hash, so it may rest only on values they share. Character "p1"
// with weapon "gun" hashes "p1gun".
int Controller::GenerateUniqueNetworkId() const {
    const GameEntity* owner = projectileWeapon->ownerEntity.get();
    return engine::NameHash(owner ? owner->id() + weaponId : weaponId);
}

// It wraps round, because the fire id may be any number that a server sends.
int Controller::GetProjectileIdOfFire(int firingPointIndex, int fireId) const {
    // Each fire id gets a block as wide as the number of firing points: with three points, fire
    // 100 takes 300 to 302 and fire 101 starts at 303. The product is taken in 64 bits, because
    // overflow of an int is undefined.
    return static_cast<int>(firingPointIndex + std::int64_t{fireId} * firingPointCount());
}

// An override must give one id for each firing point, in order, and agree with
// GetProjectileIdOfFire: the projectiles are stored under that method's ids and looked up under
// these.
std::vector<int> Controller::GetProjectileIdsOfFire(int fireId) const {
    std::vector<int> ids(firingPointCount());
    for (int index = 0; int& id : ids) id = GetProjectileIdOfFire(index++, fireId);
    return ids;
}

// Firing

bool Controller::PreFireValidation(const Shot& shot) {
    // True leaves the shot to the weapon. Below this the answer is false, whether the shot is
    // refused or fired by the controller.
    if (!networkEntity || !networkEntity->isAttached()) return true;
    const GameEntity* owner = projectileWeapon->ownerEntity.get();
    if (!owner || (!owner->isOwner && !owner->hasControl)) return false;

    // Without an id of its own a shot is known by its frame, which other peers receive as the fire
    // id.
    const int fireId = shot.customFireId.value_or(shot.fireFrame);
    // Announced before the projectiles exist, so the end of one cannot be sent ahead of its shot.
    if (_networkId && isOwner()) {
        NetworkProjectileEventListener::SendNetworkProjectileWeaponFireEvent(*_networkId, fireId, shot.position,
                                                                             shot.rotation, shot.fireFrame);
    }
    // The owner's projectiles fly by network frames at once. Those of a peer that only has control
    // are predictions until the announcement comes.
    StartFire_Network(fireId, shot.position, shot.rotation, shot.fireFrame, isOwner());
    return false;
}

void Controller::StartFire_Network(int fireId, Vec3 position, Quat rotation, int fireFrame, bool enableNetworkControl,
                                   std::span<const int> excludedFiringPointIndexes) {
    if (!projectileWeapon->ownerEntity) return;
    const Shot shot{position, rotation, fireFrame, NetworkTime::GetTime(fireFrame), fireId};
    const ProjectileWeapon::Volley volley = projectileWeapon->StartFire(shot, excludedFiringPointIndexes);

    // The volley has entries only for firing points that were not excluded, while ids go by firing
    // point. With point 1 of three excluded, its two entries belong to points 0 and 2. An empty
    // entry still uses up its point, so the ids after it do not shift.
    auto next = volley.begin();
    for (int index = 0; next != volley.end(); ++index) {
        if (std::ranges::count(excludedFiringPointIndexes, index) > 0) continue;
        Projectile* projectile = (next++)->get();
        if (!projectile || projectile->isDestroyed()) continue;

        projectile->id = GetProjectileIdOfFire(index, fireId);
        _createdProjectilesLookup[projectile->id] = projectile;
        projectile->PreDestroyEvent.AddUnique(this, &Controller::OnProjectilePreDestroy);
        if (enableNetworkControl) {
            InitializeNetworkProjectile(*projectile, projectile->startPosition, projectile->startRotation, fireFrame,
                                        1);
        } else {
            // Sets back what NetworkProjectileController::Initialize turns off, as no frame-based
            // flight moves this projectile yet.
            projectile->autoMove = projectile->autoUpdateLife = true;
            if (projectile->damageTrigger) projectile->damageTrigger->ignoreCollisions = false;
        }
    }
}

void Controller::InitializeNetworkProjectile(Projectile& projectile, Vec3 startPosition, Quat startRotation,
                                             int spawnFrame, float interpolationSpeedMultiplier) const {
    // Collisions must count, or the flight's OnFrame tests no steps.
    if (projectile.damageTrigger) projectile.damageTrigger->ignoreCollisions = false;
    auto* flight = projectile.node().Get<NetworkProjectileController>();
    if (!flight) return;
    flight->Initialize(startPosition, startRotation, spawnFrame);
    flight->IgnoreHitboxes(playerHitboxes);
    flight->interpolationSpeedMultiplier = interpolationSpeedMultiplier;
}

void Controller::OnNetworkProjectileWeaponFire(int fireId, Vec3 weaponPosition, Quat weaponRotation, int fireFrame) {
    const ProjectileWeapon& weapon = *projectileWeapon;
    if (!enabled() || !weapon.ownerEntity) return;
    // Tells a predicted shot whose projectiles are already gone from one that was never fired
    // here. Both are missing from the lookup, but only the second may still be fired.
    const bool wasFiredHere = weapon.ownerEntity->hasControl && weapon.lastFireFrame() >= fireFrame;

    std::vector<int> excluded;
    // Say that a shot had three projectiles and the middle one has already hit a wall here. The
    // first and last join the announced path, the middle one is excluded through wasFiredHere, and
    // nothing new is fired. An onlooker holds none of them, excludes nothing and fires all three.
    for (int index = 0; const int id : GetProjectileIdsOfFire(fireId)) {
        const engine::Ref<Projectile> predicted = _createdProjectilesLookup.ValueOr(id);
        if (const engine::Node* point = weapon.firingPoints[index].get(); predicted && point) {
            InitializeNetworkProjectile(*predicted,
                                        weapon.GetProjectileSpawnPosition(weaponPosition, weaponRotation, *point),
                                        weapon.GetProjectileSpawnRotation(weaponRotation, *point), fireFrame,
                                        controllerInterpolationSpeedMultiplier);
        }
        if (predicted || wasFiredHere) excluded.push_back(index);
        ++index;
    }
    if (std::ssize(excluded) < firingPointCount()) {
        StartFire_Network(fireId, weaponPosition, weaponRotation, fireFrame, true, excluded);
    }
}

// Ending

void Controller::OnProjectilePreDestroy(Projectile& projectile) {
    projectile.PreDestroyEvent.RemoveAll(this);
    // Only the owner announces, so when a prediction ends early on a client, the other peers do
    // not hear of it.
    if (isOwner()) NetworkProjectileEventListener::SendNetworkProjectileDestroyEvent(projectile);
    // A later shot with the same custom fire id may have taken the entry.
    if (_createdProjectilesLookup.ValueOr(projectile.id) == &projectile)
        _createdProjectilesLookup.Remove(projectile.id);
}

void Controller::DestroyProjectile(int projectileId, Vec3 position) const {
    if (const auto projectile = _createdProjectilesLookup.ValueOr(projectileId))
        DestroyProjectile(*projectile, position);
}

// A flight under network control may still have to be drawn up to the end point, so EndAt decides
// when it is over. A projectile without one is put there and killed at once.
void Controller::DestroyProjectile(Projectile& projectile, Vec3 position) {
    auto* flight = projectile.node().Get<NetworkProjectileController>();
    if (flight && flight->isInitialized()) return flight->EndAt(position);
    projectile.SetPosition(position);
    projectile.Kill();
}

// The reference is taken by value, because it must last beyond the suspension, and is tested
// afterwards, because the projectile may be gone by then.
engine::Routine Controller::DelayDestroyProjectile(engine::Ref<Projectile> projectile, Vec3 position) {
    co_await engine::NextFrame();
    if (projectile) DestroyProjectile(*projectile, position);
}

ENGINE_TYPE(NetworkProjectileEventListener, NetworkGlobalListenerBase) {
    type.Field("weaponController", &NetworkProjectileEventListener::weaponController);
}

void NetworkProjectileEventListener::SendNetworkProjectileWeaponFireEvent(int networkWeaponId, int fireId,
                                                                          Vec3 position, Quat rotation, int fireFrame) {
    auto event = NetworkProjectileWeaponFireEvent::Create(engine::GlobalEventTargets::Others);
    event.networkWeaponId = networkWeaponId;
    event.fireId = fireId;
    event.fireFrame = fireFrame;
    event.position = position;
    event.rotation = rotation;
    event.Send();
}

void NetworkProjectileEventListener::SendNetworkProjectileDestroyEvent(const Projectile& projectile) {
    if (!NetworkGlobalEventListener::isNetworkStarted()) return;
    auto event = NetworkProjectileDestroyEvent::Create(engine::GlobalEventTargets::Others);
    event.projectileId = projectile.id;
    // StopAt moves the projectile to its stop before it triggers the hit or kills it, so this is
    // the end of the path and not a point short of it.
    event.position = projectile.node().position();
    event.Send();
}

void NetworkProjectileEventListener::OnEvent(const NetworkProjectileWeaponFireEvent& event) {
    // A weapon that has no network id yet compares unequal to any number, so it ignores every
    // shot.
    if (!weaponController || weaponController->networkId() != event.networkWeaponId) return;
    ProjectileWeaponFireEvent.Raise(event.fireId, event.position, event.rotation, event.fireFrame);
}

void NetworkProjectileEventListener::OnEvent(const NetworkProjectileDestroyEvent& event) {
    ProjectileDestroyEvent.Raise(event.projectileId, event.position);
}

}  // namespace kestrelfall
