#pragma once

#include "engine/core/maths.h"

namespace engine {
class Node;
}

/// "Within" is always strictly closer.
namespace kestrelfall::Vector3Helper {

inline bool IsWithinDistance(engine::Vec3 start, engine::Vec3 end, float distance) {
    return engine::LengthSquared(end - start) < distance * distance;
}
/// False, after a warning, when either is missing.
bool IsWithinDistance(const engine::Node* start, const engine::Node* end, float distance);
inline bool IsWithinDistanceIgnoreY(engine::Vec3 start, engine::Vec3 end, float distance) {
    return IsWithinDistance(engine::Flattened(start), engine::Flattened(end), distance);
}

engine::Vec3 RotatePointAroundPivot(engine::Vec3 point, engine::Vec3 pivot, engine::Vec3 angles);
inline engine::Vec3 RotatePointAroundPivotOnAxisY(engine::Vec3 point, engine::Vec3 pivot, float angle) {
    return RotatePointAroundPivot(point, pivot, {0.0f, angle, 0.0f});
}

/// On the level of the centre.
engine::Vec3 RandomPointInDisc(engine::Vec3 center, float radius);

}  // namespace kestrelfall::Vector3Helper
