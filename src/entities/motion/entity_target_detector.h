#pragma once

#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class GameEntity;

/// Keeps the nearest valid target in front of an entity and in its sight. A target is the node of a collider, so its
/// entity must be on that very node.
class EntityTargetDetector : public engine::Component {
public:
    engine::Ref<GameEntity> ownerEntity;
    engine::Ref<engine::Node> origin;  ///< The centre and facing of the search.
    int maxTargetCount = 10;           ///< Only this many of the nearest colliders are considered.
    float targetDetectionRadius = 9.0f;
    float targetRangeAngle = 120.0f;  ///< Degrees to either side of the origin's forward.
    bool testLineOfSigntWithSphereCast = true;
    float lineOfSightRadius = 0.5f;
    engine::LayerMask targetLayers;
    engine::LayerMask obstacleLayers;
    bool canDetectEntityFromSameTeam = false;
    bool autoUpdate = true;
    float autoUpdateInterval = 0.0f;  ///< Seconds.

    /// The results of the last search.
    engine::Node* nearestTarget() const;
    const std::vector<engine::Ref<engine::Node>>& detectedTargets() const { return _detectedTargets; }

    engine::Node* FindNearestTarget();
    virtual bool IsValidTarget(const engine::Node& target) const;
    bool IsInLineOfSight(const engine::Node& target) const;

    void OnFrame() override;

private:
    bool IsWithinAngle(const engine::Node& target) const;
    bool IsClear(engine::Vec3 from, engine::Vec3 to, const engine::Node& expected) const;

    std::vector<engine::Collider*> _targetsInRange;
    std::vector<engine::Ref<engine::Node>> _detectedTargets;
    engine::Ref<engine::Node> _nearestTarget;
    float _lastUpdateTime = 0.0f;
};

}  // namespace kestrelfall
