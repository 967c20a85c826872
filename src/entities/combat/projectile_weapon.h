#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "content/stats/combat_stats.h"
#include "engine/core/enum.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class GameEntity;
class PrefabSpawner;
class CurvedProjectile;
class Projectile;

/// One pull of the trigger.
struct Shot {
    engine::Vec3 position{};  ///< The pose that the weapon is taken to have.
    engine::Quat rotation = engine::kNoRotation;
    int fireFrame = 0;
    float fireTime = 0.0f;
    std::optional<int> customFireId;  ///< Tells apart the shots of one frame on the network.
};

/// False cancels the shot.
using PreFireValidationDelegate = std::function<bool(const Shot&)>;

/// Fires one pooled projectile from each of its firing points.
class ProjectileWeapon : public engine::Component {
public:
    /// The projectiles of one shot by firing point, but for the excluded; empty where none could be made. Good until
    /// the weapon's next shot.
    using Volley = std::span<const engine::Ref<Projectile>>;

    engine::Ref<GameEntity> ownerEntity;
    std::vector<engine::Ref<engine::Node>> firingPoints;         ///< Children of the weapon's node.
    std::vector<engine::Ref<PrefabSpawner>> fireEffectSpawners;  ///< By firing point.
    engine::Ref<PrefabSpawner> projectileSpawner;
    bool overrideProjectileStats = false;
    ProjectileStats projectileStats;
    bool overrideProjectileDamageStats = false;
    DamageStats projectileDamageStats;
    bool clearProjectilesWhenOwnerDestroyed = false;
    PreFireValidationDelegate preFireValidator;  ///< How the network takes shots over.

    int lastFireFrame() const { return _lastFireFrame; }
    float lastFireTime() const { return _lastFireTime; }
    /// Those still in flight.
    const std::vector<engine::Ref<Projectile>>& createdProjectiles() const { return _createdProjectiles; }

    /// None if the validator refuses.
    virtual std::optional<Volley> TryFire(const Shot& shot, std::span<const int> excludedFiringPointIndexes = {});
    std::optional<Volley> TryFire(engine::Vec3 position, engine::Vec3 direction, int fireFrame, float fireTime,
                                  std::optional<int> customFireId = {});
    /// From where the weapon is.
    std::optional<Volley> TryFire(engine::Vec3 direction, int fireFrame, float fireTime,
                                  std::optional<int> customFireId = {});
    std::optional<Volley> TryFire(int fireFrame, float fireTime, std::optional<int> customFireId = {});
    /// Without asking the validator.
    virtual Volley StartFire(const Shot& shot, std::span<const int> excludedFiringPointIndexes = {});

    engine::Vec3 GetProjectileSpawnPosition(engine::Vec3 weaponPosition, engine::Quat weaponRotation,
                                            const engine::Node& firingPoint) const;
    engine::Quat GetProjectileSpawnRotation(engine::Quat weaponRotation, const engine::Node& firingPoint) const;
    engine::Vec3 GetFiringPointsCenter() const;
    float CalculateFiringRange() const;
    float GetProjectileRadius() const;

    void DestroyAllCreatedProjectiles(bool onlyDestroyWhenActiveAndEnabled = true);

    void OnFirstFrame() override;

protected:
    virtual Projectile* SpawnProjectile(int firingPointIndex, engine::Vec3 position, engine::Quat rotation,
                                        int fireFrame);

private:
    const Projectile* projectileTemplate() const;
    Projectile* FireFrom(int firingPointIndex, const Shot& shot);
    /// A pooled projectile may serve another weapon next.
    void Release(Projectile& projectile);

    std::vector<engine::Ref<Projectile>> _createdProjectiles;
    std::vector<engine::Ref<Projectile>> _lastVolley;
    int _lastFireFrame = 0;
    float _lastFireTime = 0.0f;
};

/// Both choose alike on every peer.
enum class CurveSelectionMethod {
    FireFrame,         ///< Shots in a row take different curves.
    FiringPointIndex,  ///< The shots of one volley do.
};
ENGINE_ENUM(CurveSelectionMethod, FireFrame, FiringPointIndex)

/// Picks the curve of each `CurvedProjectile` that it fires.
class CurvedProjectileWeapon : public ProjectileWeapon {
public:
    CurveSelectionMethod curveSelectionMethod = CurveSelectionMethod::FireFrame;

protected:
    Projectile* SpawnProjectile(int firingPointIndex, engine::Vec3 position, engine::Quat rotation,
                                int fireFrame) override;

private:
    void InitializeCurveProjectile(int firingPointIndex, CurvedProjectile& projectile, int fireFrame) const;
};

}  // namespace kestrelfall
