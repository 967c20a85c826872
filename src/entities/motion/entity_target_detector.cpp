/*
 * Searches a sphere around the origin and keeps the valid targets that lie within the angle and in
 * clear sight, along with the nearest of them. The frame hook repeats the search at an interval,
 * and FindNearestTarget can also be called directly. Each search replaces the stored results,
 * which readers then get without starting another.
 */
#include "entities/motion/entity_target_detector.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "entities/core/game_entity.h"

namespace kestrelfall {

using engine::Node;
using engine::Vec3;

ENGINE_TYPE(EntityTargetDetector, engine::Component) {
    type.Field("ownerEntity", &EntityTargetDetector::ownerEntity);
    type.Field("origin", &EntityTargetDetector::origin);
    type.Field("maxTargetCount", &EntityTargetDetector::maxTargetCount);
    type.Field("targetDetectionRadius", &EntityTargetDetector::targetDetectionRadius);
    type.Field("targetRangeAngle", &EntityTargetDetector::targetRangeAngle);
    type.Field("testLineOfSigntWithSphereCast", &EntityTargetDetector::testLineOfSigntWithSphereCast);
    type.Field("lineOfSightRadius", &EntityTargetDetector::lineOfSightRadius);
    type.Field("targetLayers", &EntityTargetDetector::targetLayers);
    type.Field("obstacleLayers", &EntityTargetDetector::obstacleLayers);
    type.Field("canDetectEntityFromSameTeam", &EntityTargetDetector::canDetectEntityFromSameTeam);
    type.Field("autoUpdate", &EntityTargetDetector::autoUpdate);
    type.Field("autoUpdateInterval", &EntityTargetDetector::autoUpdateInterval);
}

Node* EntityTargetDetector::nearestTarget() const { return _nearestTarget.get(); }

void EntityTargetDetector::OnFrame() {
    const float now = engine::Clock::time();
    // An interval of 0 searches in every frame. With 0.5 and a last search at 1.0, time 1.25 is
    // skipped and 1.5 searches again.
    if (!autoUpdate || now - _lastUpdateTime < autoUpdateInterval) return;
    _lastUpdateTime = now;
    FindNearestTarget();
}

Node* EntityTargetDetector::FindNearestTarget() {
    // Cleared before the origin is tested, so a search without an origin leaves no stale targets
    // behind.
    _detectedTargets.clear();
    _nearestTarget = nullptr;
    if (!origin) return nullptr;

    const Vec3 centre = origin->position();
    // The buffer's size is the limit handed to the overlap query. A negative count becomes 0,
    // since it would otherwise convert to a huge unsigned size.
    _targetsInRange.resize(std::max(maxTargetCount, 0));
    _detectedTargets.reserve(_targetsInRange.size());
    const auto inRange = engine::physics::OverlapSphere(centre, targetDetectionRadius, _targetsInRange, targetLayers);

    float leastDistanceSquared = engine::kInfinity;
    for (const engine::Collider* collider : inRange) {
        Node& target = collider->node();
        if (ownerEntity && &target == &ownerEntity->node()) continue;
        // The filters run in order and stop at the first failure, so the physics casts are spent
        // only on targets that passed the validity and angle tests.
        if (!IsValidTarget(target) || !IsWithinAngle(target) || !IsInLineOfSight(target)) continue;

        _detectedTargets.emplace_back(target);
        // Squared distances order targets just as real ones do, without a square root. The
        // comparison is strict, so of two equally near targets the first stays.
        if (const float distanceSquared = engine::LengthSquared(target.position() - centre);
            distanceSquared < leastDistanceSquared) {
            leastDistanceSquared = distanceSquared;
            _nearestTarget = target;
        }
    }
    return nearestTarget();
}

bool EntityTargetDetector::IsValidTarget(const Node& target) const {
    if (const GameEntity* entity = target.Get<GameEntity>()) {
        // Without an owner nobody counts as a teammate, so the team filter lets every entity
        // through.
        const bool isTeammate = ownerEntity && entity->teamId == ownerEntity->teamId;
        return (canDetectEntityFromSameTeam || !isTeammate) && entity->isTargetable();
    }
    // A node without a GameEntity can still qualify through ITargetable, and no team applies to
    // it.
    const ITargetable* targetable = target.Get<ITargetable>();
    return targetable && targetable->isTargetable();
}

bool EntityTargetDetector::IsWithinAngle(const Node& target) const {
    // The limit is measured from the forward direction to one side, so 120 covers an arc of 240
    // degrees: a target at 110 passes, one at 130 does not.
    return engine::Angle(target.position() - origin->position(), origin->forward()) <= targetRangeAngle;
}

// Both ways, because a cast does not see the obstacle that it starts in.
bool EntityTargetDetector::IsInLineOfSight(const Node& target) const {
    // The cast back has to end at the owner's node, so without an owner only the forward cast
    // decides.
    if (!origin || !IsClear(origin->position(), target.position(), target)) return false;
    return !ownerEntity || IsClear(target.position(), origin->position(), ownerEntity->node());
}

bool EntityTargetDetector::IsClear(Vec3 from, Vec3 to, const Node& expected) const {
    const float radius = testLineOfSigntWithSphereCast ? lineOfSightRadius : 0.0f;
    const auto hit = engine::physics::SphereCast(from, radius, to - from, engine::Distance(from, to), obstacleLayers,
                                                 engine::Triggers::Ignore);
    // Hitting the expected node still counts as clear, because its own collider may be on an
    // obstacle layer.
    return !hit || &hit->collider->node() == &expected;
}

}  // namespace kestrelfall
