#pragma once

#include "engine/physics/physics.h"

namespace kestrelfall::PhysicsUtils {

/// Orders hits from the nearest: `std::ranges::stable_sort(hits, RaycastHitDistanceComparer())`.
struct RaycastHitDistanceComparer {
    static int Compare(const engine::RaycastHit& x, const engine::RaycastHit& y) {
        return (x.distance > y.distance) - (x.distance < y.distance);
    }
    bool operator()(const engine::RaycastHit& x, const engine::RaycastHit& y) const { return Compare(x, y) < 0; }
};

}  // namespace kestrelfall::PhysicsUtils
