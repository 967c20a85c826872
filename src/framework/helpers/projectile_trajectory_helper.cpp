#include "framework/helpers/projectile_trajectory_helper.h"

namespace kestrelfall::ProjectileTrajectoryHelper {

using engine::kDegToRad;
using engine::kRadToDeg;
using engine::Vec3;

namespace {
std::optional<float> IfFinite(float value) { return std::isfinite(value) ? std::optional(value) : std::nullopt; }
}  // namespace

std::optional<float> CalculateFiringAngleInDegree(float projectileSpeed, Vec3 firingPosition, Vec3 targetPosition,
                                                  float gravity) {
    const Vec3 offset = targetPosition - firingPosition;
    const float reach = engine::Length(engine::Flattened(offset));
    const float squaredSpeed = projectileSpeed * projectileSpeed;
    const float discriminant =
        squaredSpeed * squaredSpeed - gravity * (gravity * reach * reach + 2.0f * offset.y * squaredSpeed);
    return IfFinite(std::atan((squaredSpeed + std::sqrt(discriminant)) / (gravity * reach)) * kRadToDeg);
}

std::optional<float> CalculateProjectileSpeed(float firingAngle, Vec3 firingPosition, Vec3 targetPosition,
                                              float gravity) {
    const Vec3 offset = targetPosition - firingPosition;
    const float reach = engine::Length(engine::Flattened(offset));
    const float slope = std::tan(firingAngle * kDegToRad);
    return IfFinite(std::sqrt(reach * reach * gravity * (slope * slope + 1.0f) / (2.0f * (reach * slope - offset.y))));
}

Vec3 CalculateProjectileVelocity(float firingAngle, float projectileSpeed, Vec3 firingPosition, Vec3 targetPosition) {
    const Vec3 offset = targetPosition - firingPosition;
    return CalculateProjectileVelocity(firingAngle, projectileSpeed, std::atan2(offset.z, offset.x) * kRadToDeg);
}

Vec3 CalculateProjectileVelocity(float firingAngle, float projectileSpeed, float heading) {
    const Vec3 raised(std::cos(firingAngle * kDegToRad), std::sin(firingAngle * kDegToRad), 0.0f);
    return engine::Normalized(engine::AngleAxis(heading, -engine::kUp) * raised) * projectileSpeed;
}

Vec3 CalculateProjectileVelocityWithAngle(float firingAngle, Vec3 firingPosition, Vec3 targetPosition, float gravity) {
    const auto speed = CalculateProjectileSpeed(firingAngle, firingPosition, targetPosition, gravity);
    return speed ? CalculateProjectileVelocity(firingAngle, *speed, firingPosition, targetPosition) : Vec3();
}

Vec3 CalculateProjectileVelocityWithSpeed(float projectileSpeed, Vec3 firingPosition, Vec3 targetPosition,
                                          float gravity) {
    const auto angle = CalculateFiringAngleInDegree(projectileSpeed, firingPosition, targetPosition, gravity);
    return angle ? CalculateProjectileVelocity(*angle, projectileSpeed, firingPosition, targetPosition) : Vec3();
}

Vec3 CalculateProjectilePositionAtTime(float time, Vec3 initialPosition, Vec3 velocity, float gravity) {
    return initialPosition + velocity * time - engine::kUp * (0.5f * std::abs(gravity) * time * time);
}

}  // namespace kestrelfall::ProjectileTrajectoryHelper
