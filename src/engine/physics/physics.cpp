/*
 * Answers casts, overlap queries and requests for scenery meshes from the bodies in the physics
 * space. A cast first narrows the search to bounds near its path, then sweeps a sphere against
 * each matching body; a ray is a sphere of radius zero. The finds are put in an order that does
 * not depend on how the space was searched, and only then turned into results. The queries that
 * fill a buffer share one scratch list, which has to be empty again when they return.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <tuple>

#include "engine/core/global.h"
#include "engine/physics/capsule_mover.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/space.h"

namespace engine::physics {
namespace {

// An infinite distance is cut to this. Otherwise, infinity times a zero component of the direction
// would put NaN into the path.
constexpr double kLongestCast = 1e6;
/// Lets a cast that runs exactly along a side of some bounds reach what is in them.
constexpr double kBoundsSlack = 1e-4;

struct Find {
    Impact impact;
    const Body* body;

    // The serial decides only between impacts that are equal in distance, normal and point, so two
    // different bodies never tie.
    bool operator<(const Find& other) const {
        if (impact.Precedes(other.impact)) return true;
        return !other.impact.Precedes(impact) && body->serial < other.body->serial;
    }
};

// Kept between queries so that its capacity is reused. A visitor must not start another query that
// uses it.
Global<std::vector<Find>> scratch;

/// The stretch of space that a sphere passes through.
class Path {
public:
    Path(const Shape& sphere, Vector direction, double length)
        : _middle(sphere.center + direction * (length / 2)),
          _half(direction * (length / 2)),
          _radius(sphere.radius + kBoundsSlack) {}

    // May let through bounds that the sphere narrowly misses, since the sweep has the last word,
    // but must not refuse any that it touches. For bounds from -1 to 1 and a thin path from (0, 0,
    // 3) to (3, 0, 0), the offset of 1.5 is within 1 + 1.5 on X and Z, but the corner test finds
    // 4.5 against 3 and rules them out.
    bool operator()(const Bounds& bounds) const {
        const Vector reach = (bounds.max - bounds.min) / 2.0 + _radius;
        const Vector offset = _middle - (bounds.max + bounds.min) / 2.0;
        const Vector span = glm::abs(_half);
        if (glm::any(glm::greaterThan(glm::abs(offset), reach + span))) return false;
        // What is left to rule out is a diagonal pass by a corner, seen from above.
        return std::abs(offset.x * _half.z - offset.z * _half.x) <= reach.x * span.z + reach.z * span.x;
    }

private:
    Vector _middle;
    Vector _half;
    double _radius;
};

template <class Visit>
void Cast(Vec3 origin, float radius, Vec3 direction, float maxDistance, LayerMask layers, Triggers triggers,
          const Visit& visit) {
    // Written as a negated comparison so that a NaN distance is refused along with negative ones.
    // A zero direction has to go before it is normalized.
    if (!IsFinite(origin) || !IsFinite(direction) || direction == Vec3() || !(maxDistance >= 0.0f)) return;
    const Shape sphere = Shape::Sphere(origin, std::max(0.0f, radius));
    const Vector unit = glm::normalize(Vector(direction));
    const double length = std::min<double>(maxDistance, kLongestCast);

    Space::Get().Search(layers, triggers, Path(sphere, unit, length), [&](const Body& body) {
        if (!body.Matches(layers, triggers)) return;
        if (const auto impact = Sweep(sphere, unit, length, body.shape, WhenInside::Skip)) visit(Find{*impact, &body});
    });
}

RaycastHit ToHit(const Find& find) {
    return {find.body->collider, find.impact.point, find.impact.normal, static_cast<float>(find.impact.distance)};
}

template <class T, class Convert>
std::span<T> TakeNearest(std::vector<Find>& finds, std::span<T> buffer, Convert convert) {
    // Everything is sorted before the buffer is filled, because finds arrive in no useful order:
    // of five finds, a buffer of three gets the nearest three. The list is cleared last, even if
    // the buffer is empty.
    std::sort(finds.begin(), finds.end());
    const std::span<T> filled = buffer.first(std::min(buffer.size(), finds.size()));
    std::transform(finds.begin(), finds.begin() + std::ssize(filled), filled.begin(), convert);
    finds.clear();
    return filled;
}

bool IsScenery(const Collider& collider) {
    return !dynamic_cast<const CapsuleMover*>(&collider) && !collider.node().GetInParents<Rigidbody>();
}

}  // namespace

Vec3 gravity() { return Space::Get().gravity(); }

bool LayersCollide(int layer, int otherLayer) { return Space::Get().LayersMetBy(layer).Contains(otherLayer); }

std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layers, Triggers triggers) {
    return SphereCast(origin, 0.0f, direction, maxDistance, layers, triggers);
}

// Keeping the least find while visiting needs no list, and the strict order makes the visiting
// order irrelevant.
std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, LayerMask layers,
                                     Triggers triggers) {
    std::optional<Find> nearest;
    Cast(origin, radius, direction, maxDistance, layers, triggers, [&](const Find& find) {
        if (!nearest || find < *nearest) nearest = find;
    });
    return nearest ? std::optional(ToHit(*nearest)) : std::nullopt;
}

std::span<RaycastHit> SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                    std::span<RaycastHit> buffer, LayerMask layers, Triggers triggers) {
    std::vector<Find>& finds = *scratch;
    Cast(origin, radius, direction, maxDistance, layers, triggers, [&](const Find& find) { finds.push_back(find); });
    return TakeNearest(finds, buffer, ToHit);
}

std::span<Collider*> OverlapSphere(Vec3 center, float radius, std::span<Collider*> buffer, LayerMask layers,
                                   Triggers triggers) {
    // The bounds of a sphere are a cube, so the exact test is still needed: with radius 1, a point
    // at (0.9, 0.9, 0) from the centre is inside the cube but about 1.27 away.
    const Shape sphere = Shape::Sphere(center, radius);
    std::vector<Find>& finds = *scratch;
    Space::Get().ForEachWithin(layers, triggers, sphere.bounds(), [&](const Body& body) {
        if (!body.Matches(layers, triggers) || !Overlap(sphere, body.shape)) return;
        // Nearest here goes by the centres, not the surfaces, so a large collider that reaches
        // into the sphere can rank behind a small one.
        finds.push_back(
            {{.distance = glm::distance(sphere.center, body.shape.center), .point = body.shape.center}, &body});
    });
    return TakeNearest(finds, buffer, [](const Find& find) { return find.body->collider; });
}

std::vector<ColliderMesh> StaticMeshes(LayerMask layers) {
    std::vector<Find> finds;
    Space::Get().ForEachBody([&](const Body& body) {
        if (body.leaf && body.Matches(layers, Triggers::Ignore) && IsScenery(*body.collider)) {
            finds.push_back({{.point = body.shape.center}, &body});
        }
    });
    // These finds share one distance and normal, so they are sorted by centre, X first, then Y and
    // Z, and by serial where centres coincide.
    std::sort(finds.begin(), finds.end());

    std::vector<ColliderMesh> meshes;
    for (const Find& find : finds) {
        ColliderMesh& mesh = meshes.emplace_back(ColliderMesh{find.body->collider});
        // A hull without points keeps its entry, with an empty mesh.
        Triangulate(find.body->shape, mesh.vertices, mesh.indices);
    }
    return meshes;
}

}  // namespace engine::physics
