/*
 * Holds the out-of-line distance, rotation and random-point helpers for positions.
 */
#include "match/bots/vector3_helper.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/node.h"

namespace kestrelfall::Vector3Helper {

using engine::Vec3;

bool IsWithinDistance(const engine::Node* start, const engine::Node* end, float distance) {
    if (start && end) return IsWithinDistance(start->position(), end->position(), distance);
    engine::log::Warning("Invalide check distance. Start : {}End : {}", start ? start->name : "", end ? end->name : "");
    return false;
}

Vec3 RotatePointAroundPivot(Vec3 point, Vec3 pivot, Vec3 angles) {
    // Rotates the offset from the pivot, then moves it back: a half turn about Y takes (2, 0, 0)
    // around (1, 0, 0) to (0, 0, 0).
    return pivot + engine::FromEuler(angles) * (point - pivot);
}

Vec3 RandomPointInDisc(Vec3 center, float radius) {
    const engine::Vec2 offset = engine::Random::game().InsideUnitCircle() * radius;
    // The 2D offset's y goes to Z, as the disc lies flat.
    return center + Vec3(offset.x, 0.0f, offset.y);
}

}  // namespace kestrelfall::Vector3Helper
