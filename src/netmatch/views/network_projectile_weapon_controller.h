#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ordered_map.h"
#include "engine/core/routine.h"
#include "netmatch/views/network_object_view.h"
#include "netmatch/views/network_projectile_controller.h"

namespace kestrelfall {

class NetworkProjectileEventListener;
class ProjectileWeapon;
struct Shot;

/// Takes over the shots of a `ProjectileWeapon` whose character is on the network. Projectiles are no replicated
/// entities: the server announces each shot and the end of each projectile, and every peer flies its own copies.
///
/// The shooter's client fires at once, and moves its projectiles onto the server's path when the announcement comes.
/// Onlookers fire only then. Damage counts on the server alone.
class NetworkProjectileWeaponController : public engine::Component {
public:
    std::string weaponId;  ///< Unique within its character.
    engine::Ref<engine::NetworkEntity> networkEntity;
    engine::Ref<ProjectileWeapon> projectileWeapon;
    engine::Ref<NetworkProjectileEventListener> networkProjectileEventListener;
    NetworkProjectileController::Hitboxes playerHitboxes;  ///< The character's own.
    float controllerInterpolationSpeedMultiplier = 10.0f;  ///< How much faster a prediction joins the server's path.

    /// The same on every peer; none until the character has been initialised.
    std::optional<int> networkId() const { return _networkId; }
    void SetUniqueNetworkId(int value) { _networkId = value; }
    virtual int GenerateUniqueNetworkId() const;

    /// Unique within this weapon only.
    virtual int GetProjectileIdOfFire(int firingPointIndex, int fireId) const;
    virtual std::vector<int> GetProjectileIdsOfFire(int fireId) const;

    /// True only offline, where the weapon fires by itself.
    bool PreFireValidation(const Shot& shot);
    /// Without network control the projectiles fly by themselves, as a prediction.
    void StartFire_Network(int fireId, engine::Vec3 position, engine::Quat rotation, int fireFrame,
                           bool enableNetworkControl, std::span<const int> excludedFiringPointIndexes = {});
    void InitializeNetworkProjectile(Projectile& projectile, engine::Vec3 startPosition, engine::Quat startRotation,
                                     int spawnFrame, float interpolationSpeedMultiplier) const;

    /// Does nothing for an id that this weapon does not hold.
    void DestroyProjectile(int projectileId, engine::Vec3 position) const;
    static void DestroyProjectile(Projectile& projectile, engine::Vec3 position);
    /// In the next frame.
    static engine::Routine DelayDestroyProjectile(engine::Ref<Projectile> projectile, engine::Vec3 position);

    void OnCreate() override;

private:
    int firingPointCount() const;
    bool isOwner() const;

    void OnOwnerEntityInitialized() { _networkId = GenerateUniqueNetworkId(); }
    void OnProjectilePreDestroy(Projectile& projectile);
    void OnNetworkProjectileWeaponFire(int fireId, engine::Vec3 weaponPosition, engine::Quat weaponRotation,
                                       int fireFrame);
    void OnNetworkProjectileDestroyed(int id, engine::Vec3 position) const { DestroyProjectile(id, position); }

    std::optional<int> _networkId;
    engine::OrderedMap<int, engine::Ref<Projectile>> _createdProjectilesLookup;
};

/// Sends and receives the announcements of one weapon.
class NetworkProjectileEventListener : public NetworkObjectEventListener {
public:
    /// Fire id, the weapon's position and rotation, and fire frame.
    engine::Event<int, engine::Vec3, engine::Quat, int> ProjectileWeaponFireEvent;
    /// Projectile id and position. It may be of any weapon: the announcement names none.
    engine::Event<int, engine::Vec3> ProjectileDestroyEvent;

    engine::Ref<NetworkProjectileWeaponController> weaponController;

    static void SendNetworkProjectileWeaponFireEvent(int networkWeaponId, int fireId, engine::Vec3 position,
                                                     engine::Quat rotation, int fireFrame);
    static void SendNetworkProjectileDestroyEvent(const Projectile& projectile);

    void OnEvent(const NetworkProjectileWeaponFireEvent& event) override;
    void OnEvent(const NetworkProjectileDestroyEvent& event) override;
};

}  // namespace kestrelfall
