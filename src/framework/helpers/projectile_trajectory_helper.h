#pragma once

#include "engine/core/maths.h"

/// Ballistic aiming. Angles are degrees above the horizon; `gravity` is a positive magnitude.
namespace kestrelfall::ProjectileTrajectoryHelper {

/// The higher of the two arcs; none for a target out of reach.
std::optional<float> CalculateFiringAngleInDegree(float projectileSpeed, engine::Vec3 firingPosition,
                                                  engine::Vec3 targetPosition, float gravity);
/// None when the angle is too low for any speed.
std::optional<float> CalculateProjectileSpeed(float firingAngle, engine::Vec3 firingPosition,
                                              engine::Vec3 targetPosition, float gravity);

engine::Vec3 CalculateProjectileVelocity(float firingAngle, float projectileSpeed, engine::Vec3 firingPosition,
                                         engine::Vec3 targetPosition);
/// The heading turns from +X towards +Z.
engine::Vec3 CalculateProjectileVelocity(float firingAngle, float projectileSpeed, float heading);

/// Zero when the target cannot be hit.
engine::Vec3 CalculateProjectileVelocityWithAngle(float firingAngle, engine::Vec3 firingPosition,
                                                  engine::Vec3 targetPosition, float gravity);
engine::Vec3 CalculateProjectileVelocityWithSpeed(float projectileSpeed, engine::Vec3 firingPosition,
                                                  engine::Vec3 targetPosition, float gravity);

engine::Vec3 CalculateProjectilePositionAtTime(float time, engine::Vec3 initialPosition, engine::Vec3 velocity,
                                               float gravity);

}  // namespace kestrelfall::ProjectileTrajectoryHelper
