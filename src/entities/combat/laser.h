#pragma once

#include <vector>

#include "engine/physics/physics.h"
#include "entities/combat/damage_trigger.h"
#include "entities/combat/projectile.h"

namespace kestrelfall {

class LaserRenderer;

/// A beam that is cast anew in every frame: the first obstacle cuts it, and it damages the entities that it crosses.
/// Until it is initialised it is hidden and harmless.
class Laser : public engine::Component {
public:
    engine::Ref<GameEntity> ownerEntity;
    engine::LayerMask obstacleLayer;
    float obstacleRaycastRadius = 0.2f;
    engine::LayerMask hitableEntityLayers;
    float entityRaycastRadius = 0.2f;
    bool blockLaserOnHitEntity = true;
    /// Otherwise only the nearest collider is looked at, and an ally in the way covers everybody behind it.
    bool enableRaycastAll = false;
    int raycastHitResultsBuffer = 10;  ///< The most hits of one sweep.
    float maxRaycastDistance = 50.0f;  ///< The length of a beam without an end point.
    engine::Ref<DamageTrigger> damageTrigger;
    float damageInterval = -1.0f;          ///< Scaled seconds between ticks; 0 or less for every update.
    engine::Ref<engine::Node> startPoint;  ///< If unset, this node.
    engine::Ref<engine::Node> endPoint;
    engine::Ref<LaserRenderer> laserRenderer;
    bool alwaysUpdate = false;  ///< Otherwise it stands still while no camera sees it, so always on a server.
    bool initializeOnStart = false;

    /// Makes the beam live, and casts it at once.
    virtual void Initialize(GameEntity* owner, TargetValidationDelegate targetValidator);
    void Reset() { _isInitialized = false; }
    bool isInitialized() const { return _isInitialized; }

    void UpdateLaser();
    /// As of the last update.
    engine::Vec3 startPosition() const { return _startPosition; }
    engine::Vec3 endPosition() const { return _endPosition; }

    void OnFirstFrame() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    /// Each answers where the beam now ends.
    engine::Vec3 ProcessRaycastAgainstObstacle(engine::Vec3 start, engine::Vec3 end) const;
    engine::Vec3 ProcessRaycastAgainstEntity(engine::Vec3 start, engine::Vec3 end);
    /// What lies in the beam, nearest first. Good until the next sweep.
    std::span<const engine::RaycastHit> Sweep(const engine::Ray& beam, float length);
    /// False for what the beam passes through.
    bool ProcessHit(engine::Collider& collider) const;
    bool IsDamageDue() const;

    std::vector<engine::RaycastHit> _raycastHits;
    std::vector<engine::Collider*> _collidersAtStart;
    engine::Vec3 _startPosition{};
    engine::Vec3 _endPosition{};
    double _lastDamageTriggerTime = 0.0;
    bool _isInitialized = false;
};

/// Pushes its targets sideways, out of the beam.
class LaserDamageTrigger : public DamageTrigger {
public:
    engine::Ref<Laser> laser;

protected:
    engine::Vec3 CalculateForceDirection(engine::Vec3 targetPosition) const override;
};

/// Carries a beam for as long as it lives. The beam spares whom the projectile would.
class LaserProjectile : public Projectile {
public:
    engine::Ref<Laser> laser;

    void Initialize(GameEntity* owner, engine::Vec3 position, engine::Quat rotation) override;
    void Kill() override;
};

}  // namespace kestrelfall
