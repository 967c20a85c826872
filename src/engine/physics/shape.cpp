#include "engine/physics/shape.h"

#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <numbers>
#include <tuple>

namespace engine::physics {
namespace {

/// Nearer than this, two surfaces touch.
constexpr double kTouch = 1e-6;
/// Between cores nearer than this, the line that joins them no longer tells a reliable normal.
constexpr double kShortestNormal = 1e-4;
/// A sweep that closes in more slowly than this is running alongside.
constexpr double kGrazing = 1e-6;
constexpr int kMaxSweepSteps = 32;
constexpr int kSidesOfRoundMeshes = 16;

btVector3 ToBullet(Vector v) { return {v.x, v.y, v.z}; }
Vector FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

/// Shows Bullet's solvers a shape's core, in world space.
class BulletCore final : public btConvexInternalShape {
public:
    explicit BulletCore(const Shape& shape) : _shape(shape) {
        m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
        m_collisionMargin = shape.radius;
    }

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override {
        return ToBullet(_shape.Support(FromBullet(direction)));
    }
    void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* vertices,
                                                           int count) const override {
        for (int i = 0; i < count; ++i) vertices[i] = localGetSupportingVertexWithoutMargin(directions[i]);
    }
    void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setZero(); }
    const char* getName() const override { return "Core"; }

private:
    const Shape& _shape;
};

/// The shortest way from one core to another: from `start` by `way`, which is zero if they meet.
struct Bridge {
    Vector start;
    Vector way;
};

bool IsLine(const Shape& shape) {
    return shape.core == Shape::Core::Box && shape.halfSize.x == 0.0 && shape.halfSize.z == 0.0;
}

/// For boxes and cylinders.
Bridge BridgeToPoint(const Shape& from, Vector point) {
    const Vector local = (point - from.center) * from.axes;
    Vector nearest = glm::clamp(local, -from.halfSize, from.halfSize);
    if (from.core == Shape::Core::Cylinder) {
        const double reach = std::sqrt(local.x * local.x + local.z * local.z);
        const double share = reach > from.halfSize.x ? from.halfSize.x / reach : 1.0;
        nearest = {local.x * share, nearest.y, local.z * share};
    }
    const Vector way = from.axes * (local - nearest);
    return {point - way, way};
}

/// The closed form for when an end of the line is its nearest point, as with every floor and nearly every wall.
std::optional<Bridge> BridgeToLineEnd(const Shape& from, const Shape& line) {
    if (from.core == Shape::Core::Hull || !IsLine(line)) return std::nullopt;
    const Vector up = line.axes[1] * line.halfSize.y;
    for (const Vector& toEnd : {-up, up}) {
        const Bridge bridge = BridgeToPoint(from, line.center + toEnd);
        if (glm::dot(bridge.way, toEnd) <= 1e-12) return bridge;
    }
    return std::nullopt;
}

Bridge BridgeBetween(const Shape& from, const Shape& to) {
    if (const auto bridge = BridgeToLineEnd(from, to)) return *bridge;
    if (const auto back = BridgeToLineEnd(to, from)) return {back->start + back->way, -back->way};

    const BulletCore first(from), second(to);
    const btTransform& world = btTransform::getIdentity();
    btGjkEpaSolver2::sResults results;
    // On a flat simplex the solver now and then claims that the cores meet, or stops short of the nearest points. So
    // its answer is checked against the planes that it implies, and it is asked again from another side.
    Bridge best{to.center, {}};
    for (const Vector& guess : {from.center - to.center, Vector(0.3, -1.0, 0.5), Vector(-1.0, 0.2, -0.7)}) {
        if (!btGjkEpaSolver2::Distance(&first, world, &second, world, ToBullet(guess), results)) continue;
        best = {FromBullet(results.witnesses[0]), FromBullet(results.witnesses[1] - results.witnesses[0])};
        const double clearance = glm::dot(to.Support(-best.way) - from.Support(best.way), best.way);
        if (clearance >= results.distance * (results.distance - kTouch)) break;
    }
    return best;
}

/// For shapes whose cores meet.
Separation Penetrate(const Shape& shape, const Shape& other) {
    // Two upright capsules on one spot have no shortest way apart; any fixed one keeps the peers agreed.
    if (IsLine(shape) && IsLine(other)) return {-shape.radius - other.radius, kRight, other.center};

    const BulletCore first(shape), second(other);
    const btTransform& world = btTransform::getIdentity();
    btGjkEpaSolver2::sResults results;
    if (!btGjkEpaSolver2::Penetration(&first, world, &second, world, ToBullet(shape.center - other.center), results)) {
        return {0.0, kUp, shape.center};
    }
    return {results.distance, FromBullet(results.normal), FromBullet(results.witnesses[1])};
}

std::vector<Vector> SurfacePoints(const Shape& shape) {
    std::vector<Vector> local = shape.points;
    const auto addRings = [&](double radius, double height) {
        for (int side = 0; side < kSidesOfRoundMeshes; ++side) {
            const double angle = 2.0 * std::numbers::pi * side / kSidesOfRoundMeshes;
            for (const double y : {-height, height}) {
                local.emplace_back(radius * std::cos(angle), y, radius * std::sin(angle));
            }
        }
    };
    if (shape.core == Shape::Core::Cylinder) {
        addRings(shape.halfSize.x, shape.halfSize.y);
    } else if (shape.radius > 0.0) {
        for (const double rise : {0.0, 0.5, 0.87, 1.0}) {
            addRings(shape.radius * std::sqrt(1.0 - rise * rise), shape.halfSize.y + shape.radius * rise);
        }
    } else if (shape.core == Shape::Core::Box) {
        for (int corner = 0; corner < 8; ++corner) {
            local.push_back(shape.halfSize * Vector(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1));
        }
    }
    for (Vector& point : local) point = shape.center + shape.axes * point;
    return local;
}

}  // namespace

Vector Shape::Support(Vector direction) const {
    const Vector local = direction * axes;
    Vector furthest = glm::mix(halfSize, -halfSize, glm::lessThan(local, Vector()));
    if (core == Core::Cylinder) {
        const double reach = std::sqrt(local.x * local.x + local.z * local.z);
        const double share = reach > 0.0 ? halfSize.x / reach : 0.0;
        furthest = {local.x * share, furthest.y, local.z * share};
    } else if (core == Core::Hull && !points.empty()) {
        furthest = std::ranges::max(points, {}, [&](const Vector& point) { return glm::dot(point, local); });
    }
    return center + axes * furthest;
}

Bounds Shape::bounds() const {
    if (core == Core::Hull) {
        return {{Support({-1, 0, 0}).x, Support({0, -1, 0}).y, Support({0, 0, -1}).z},
                {Support({1, 0, 0}).x, Support({0, 1, 0}).y, Support({0, 0, 1}).z}};
    }
    const Vector reach =
        glm::abs(axes[0]) * halfSize.x + glm::abs(axes[1]) * halfSize.y + glm::abs(axes[2]) * halfSize.z + radius;
    return {center - reach, center + reach};
}

Separation Separate(const Shape& shape, const Shape& other) {
    const Bridge bridge = BridgeBetween(other, shape);
    const double length = glm::length(bridge.way);
    if (length < kTouch) return Penetrate(shape, other);
    const Vector normal = bridge.way / length;
    return {length - shape.radius - other.radius, normal, bridge.start + normal * other.radius};
}

bool Overlap(const Shape& shape, const Shape& other) {
    return glm::length(BridgeBetween(other, shape).way) <= shape.radius + other.radius;
}

bool Impact::Precedes(const Impact& other) const {
    const auto key = [](const Impact& impact) {
        const auto& [distance, normal, point] = impact;
        return std::tuple(distance, -normal.y, normal.x, normal.z, point.x, point.y, point.z);
    };
    return key(*this) < key(other);
}

// The obstacle lies wholly behind the plane through its nearest point, so the shape can advance to that plane and
// look again. A face takes one such step, and an edge or a curve a few.
std::optional<Impact> Sweep(const Shape& shape, Vector direction, double maxDistance, const Shape& obstacle,
                            WhenInside whenInside) {
    Shape moved = shape;
    Impact impact;
    for (int step = 0; step < kMaxSweepSteps; ++step) {
        const Bridge bridge = BridgeBetween(obstacle, moved);
        const double length = glm::length(bridge.way);
        const double gap = length - shape.radius - obstacle.radius;
        if (step == 0 && (length < kTouch || (gap < -kTouch && whenInside == WhenInside::Skip))) return std::nullopt;

        const bool isTouching = gap <= kTouch;
        if (step == 0 || !isTouching || length > kShortestNormal) impact.normal = bridge.way / length;
        const double approach = -glm::dot(impact.normal, direction);
        if (approach < kGrazing) return std::nullopt;
        impact.point = moved.center;
        if (length >= kTouch) impact.point = bridge.start + impact.normal * obstacle.radius;
        if (isTouching) break;

        impact.distance += gap / approach;
        if (impact.distance > maxDistance) return std::nullopt;
        moved.center = shape.center + direction * impact.distance;
    }
    return impact;
}

void Triangulate(const Shape& shape, std::vector<Vec3>& vertices, std::vector<int>& indices) {
    const std::vector<Vector> points = SurfacePoints(shape);
    if (points.empty()) return;
    btConvexHullComputer hull;
    hull.compute(&points.front().x, sizeof(Vector), static_cast<int>(points.size()), 0.0, 0.0);

    // The hull's own vertices have been snapped to a grid.
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < hull.vertices.size(); ++i) vertices.emplace_back(points[hull.original_vertex_index[i]]);

    for (int face = 0; face < hull.faces.size(); ++face) {
        const auto* edge = &hull.edges[hull.faces[face]];
        const int first = edge->getSourceVertex();
        for (edge = edge->getNextEdgeOfFace(); edge->getTargetVertex() != first; edge = edge->getNextEdgeOfFace()) {
            indices.insert(indices.end(),
                           {base + first, base + edge->getSourceVertex(), base + edge->getTargetVertex()});
        }
    }
}

}  // namespace engine::physics
