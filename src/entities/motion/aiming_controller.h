#pragma once

#include "engine/physics/physics.h"
#include "engine/scene/component.h"

namespace kestrelfall {

struct AimPointInfo {
    engine::Vec3 firingPosition;
    engine::Vec3 aimPosition;
    bool hitGround = false;
    engine::RaycastHit groundHitInfo;  ///< All zero unless `hitGround`.

    /// Not normalised.
    engine::Vec3 aimDirection() const { return aimPosition - firingPosition; }
};

/// Turns the deflection of the aiming stick into a point on the ground within a weapon's range.
class AimingController : public engine::Component {
public:
    float downwardRaycastHeight = 5.0f;  ///< Above the aimed point, where the search for ground starts.
    float downwardRaycastDistance = 10.0f;
    float maxAimingRange = 100.0f;
    engine::LayerMask obstacleLayers;  ///< What counts as ground.

    /// An `aimDirection` of length `aimInputRangeMin` aims at the firing position, one of `aimInputRangeMax` at full
    /// range. The firing position in the answer has been swung around the weapon towards the aim.
    AimPointInfo CalculateAimPoint(const engine::Node& weaponTransform, engine::Vec3 firingPosition, float firingRange,
                                   engine::Vec3 firingPointGroundOffset, engine::Vec3 aimDirection,
                                   float aimInputRangeMin, float aimInputRangeMax) const;
};

}  // namespace kestrelfall
