#pragma once

#include <optional>
#include <vector>

#include "engine/core/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace engine {
class Collider;
class NetworkHitbox;
}  // namespace engine

namespace kestrelfall {

class Projectile;

/// Flies a projectile by network frames, from the frame at which it was fired. Each frame's step is tested against the
/// characters where they were at that frame, so on the server a shot meets what its shooter saw. What is drawn only
/// follows the flight. Until `Initialize` it leaves the projectile alone.
class NetworkProjectileController : public engine::Component {
public:
    using Hitboxes = std::vector<engine::Ref<engine::NetworkHitbox>>;

    engine::Ref<Projectile> projectile;
    int raycastIteration = 1;                                     ///< Rays side by side, which give the shot its width.
    float raycastInterval = 0.5f;                                 ///< From one ray to the next.
    engine::LayerMask obstacleLayers = engine::LayerMask::All();  ///< What never moves, and so needs no history.
    Hitboxes hitboxes;                                            ///< Its own, which it ignores.
    float positionInterpolationSpeed = 10.0f;  ///< The share of the gap to the flight that is closed, per second.
    float positionInterpolationAccel = 10.0f;  ///< By how much that grows, per second.
    float interpolationSpeedMultiplier = 1.0f;

    void Initialize(engine::Vec3 position, engine::Quat rotation, int fireFrame);
    bool isInitialized() const { return _isInitialized; }
    void IgnoreHitboxes(const Hitboxes& ignored);

    /// Never behind the point that its own flight had reached before `Initialize`.
    engine::Vec3 GetPositionAtFrame(int frame) const;
    /// The step from this frame to the next. The first ray wins, and on one ray an obstacle wins.
    void ResolveCollisions(int frame);
    void OnHit(engine::Node& hitObject, engine::Vec3 hitPosition);

    /// Where the server says that it ended.
    void EndAt(engine::Vec3 position);

    void OnEnable() override { IgnoreHitboxes(hitboxes); }
    void OnFrame() override;
    void OnDisable() override;

private:
    /// Where the flight stops, and what it hits there; with nothing to hit, it is simply over.
    struct Stop {
        engine::Vec3 position;
        engine::Ref<engine::Collider> collider;
    };

    bool isFlying() const;
    /// True if it hit something.
    bool CastRay(const engine::Ray& ray, float length, int frame);
    bool PassesThrough(engine::NetworkHitbox& hitbox, const engine::Node& body) const;
    void Follow(engine::Vec3 simulatedPosition);
    void StopAt(const Stop& stop);
    /// True when what is drawn still has a way to go to there.
    bool IsShortOf(engine::Vec3 position) const;
    float hurriedStep() const;
    void Hurry();

    bool _isInitialized = false;
    int _spawnFrame = 0;
    int _killFrame = 0;
    int _currentFrame = 0;
    int _localServerFrameOnSpawned = 0;
    float _localElapsedTime = 0.0f;
    float _currentPositionInterpolationSpeed = 0.0f;
    Hitboxes _hitboxesToIgnore;
    std::optional<Stop> _pendingStop;
};

}  // namespace kestrelfall
