#pragma once

#include <limits>

#include "engine/physics/collider.h"

namespace engine {

/// An upright capsule that walks: it stops at and slides along the solid colliders that its layer collides with,
/// climbs gentle slopes and low steps, and slips off steep ones. It is also the collider that others meet.
class CapsuleMover : public CapsuleCollider {
public:
    float stepOffset = 0.3f;   ///< The highest ledge that it walks onto.
    float slopeLimit = 45.0f;  ///< Degrees; anything steeper is a wall.
    float skinWidth = 0.02f;   ///< The gap that it keeps to everything.

    /// Moves the node at once, after leaving whatever it overlaps. It remembers nothing, so the same pose among the
    /// same colliders gives the same result on every peer. Disabled, or given a motion that is not finite, it stays.
    void Move(Vec3 motion);

private:
    /// The least upward share of a floor's normal, kept for the slope limit that it was worked out for.
    double leastFloorNormalY();

    float _cosineSlopeLimit = std::numeric_limits<float>::quiet_NaN();
    double _leastFloorNormalY = 0.0;
};

}  // namespace engine
