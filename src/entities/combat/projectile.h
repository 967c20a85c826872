#pragma once

#include <functional>
#include <vector>

#include "content/stats/combat_stats.h"
#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace engine {
class Collider;
}

namespace kestrelfall {

class DamageTrigger;
class GameEntity;
class PrefabSpawner;

/// A pooled shot. Its position is a function of its age alone, so every peer can place it exactly.
class Projectile : public engine::Component {
public:
    engine::Event<Projectile&> PreDestroyEvent;  ///< Before it goes back to its pool.

    engine::Ref<GameEntity> ownerEntity;
    engine::Ref<DamageTrigger> damageTrigger;
    float radius = 0.0f;  ///< Only for the aiming indicator.
    ProjectileStats stats;
    bool autoUpdateLife = true;
    bool autoDestroy = true;  ///< When its life is over.
    engine::LayerMask destroyOnHitObjectLayers = engine::LayerMask::All();
    bool dontHitProjectileFromSameOwner = true;
    bool dontHitAllies = true;
    bool autoMove = false;
    engine::Ref<PrefabSpawner> destructionEffectSpawner;
    bool shouldUpdateLookRotation = true;
    bool shouldLookAtMovementDirection = false;
    float lookAtSpeed = 100.0f;  ///< The share of the remaining turn, per second.

    // The flight. The network rewrites these when it takes a shot over.
    int id = 0;
    engine::Vec3 startPosition{};
    engine::Quat startRotation = engine::kNoRotation;
    engine::Vec3 velocity{};
    engine::Vec3 lookAtDirection{};
    float elapsedTime = 0.0f;

    virtual void Initialize(GameEntity* owner, engine::Vec3 position, engine::Quat rotation);
    virtual engine::Vec3 GetPositionAtTime(float time) const { return startPosition + velocity * time; }
    void SetPosition(engine::Vec3 position);
    /// For a contact that a cast has found.
    void TriggerHit(engine::Collider& collider);
    virtual void Kill();
    bool isDestroyed() const { return _isDestroyed; }

    void OnCreate() override;
    void OnFrame() override;

protected:
    /// Lets it pass through its owner and, as it is set to, through allies and its owner's other shots.
    std::function<bool(engine::Collider&)> MakeTargetValidator();

private:
    bool ValidateDamageTriggerTarget(engine::Collider& collider) const;
    void OnDamageTriggerHit(engine::Collider& collider);
    void Move();
    void UpdateLookRotation();

    bool _isDestroyed = false;
};

/// Bends sideways on its way.
class CurvedProjectile : public Projectile {
public:
    std::vector<engine::Curve> horizonatalCurves;  ///< Each is the offset to the right, over seconds of flight.
    int selectedHorizontalCurveIndex = 0;

    engine::Vec3 GetPositionAtTime(float time) const override;
};

}  // namespace kestrelfall
