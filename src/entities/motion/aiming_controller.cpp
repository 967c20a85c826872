/*
 * Computes where a weapon aims and where its shot starts from a stick direction. The stick's
 * deflection picks a distance within range, a ray cast downwards settles that point on the ground,
 * and the firing point is then turned around the weapon to face it.
 */
#include "entities/motion/aiming_controller.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace kestrelfall {

using engine::kUp;
using engine::Vec3;

ENGINE_TYPE(AimingController, engine::Component) {
    type.Field("downwardRaycastHeight", &AimingController::downwardRaycastHeight);
    type.Field("downwardRaycastDistance", &AimingController::downwardRaycastDistance);
    type.Field("maxAimingRange", &AimingController::maxAimingRange);
    type.Field("obstacleLayers", &AimingController::obstacleLayers);
}

AimPointInfo AimingController::CalculateAimPoint(const engine::Node& weaponTransform, Vec3 firingPosition,
                                                 float firingRange, Vec3 firingPointGroundOffset, Vec3 aimDirection,
                                                 float aimInputRangeMin, float aimInputRangeMax) const {
    const float reach = std::min(firingRange, maxAimingRange);
    // With limits of 0.2 and 1.0, a direction of length 0.6 gives 0.5, so a reach of 20 puts the
    // aim 10 ahead.
    const float deflection = engine::InverseLerp(aimInputRangeMin, aimInputRangeMax, engine::Length(aimDirection));
    AimPointInfo info{.aimPosition = firingPosition + engine::Normalized(aimDirection) * (reach * deflection)};

    // By default the ray runs from 5 above the aimed point to 5 below it. If it finds nothing, the
    // point stays where the stick put it.
    if (const auto ground =
            engine::physics::Raycast(info.aimPosition + kUp * downwardRaycastHeight, -kUp, downwardRaycastDistance,
                                     obstacleLayers, engine::Triggers::Ignore)) {
        info.aimPosition = ground->point + firingPointGroundOffset;
        info.hitGround = true;
        info.groundHitInfo = *ground;
    }

    const Vec3 pivot = weaponTransform.position();
    // Uses the point after the ground correction, so the weapon also tilts up or down towards it.
    const engine::Quat towardsAim = engine::LookRotation(info.aimPosition - pivot);
    info.firingPosition = pivot + towardsAim * weaponTransform.InverseTransformPoint(firingPosition);
    return info;
}

}  // namespace kestrelfall
