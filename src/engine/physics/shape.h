#pragma once

#include <optional>
#include <vector>

#include "engine/core/maths.h"

// Geometry, internal to engine/physics. It is worked in doubles, so that what is exact in floats comes out exact.
namespace engine::physics {

using Vector = glm::dvec3;

struct Bounds {
    Vector min;
    Vector max;

    Bounds Grown(Vector by) const { return {min - by, max + by}; }
    bool Overlaps(const Bounds& other) const {
        return min.x <= other.max.x && max.x >= other.min.x && min.z <= other.max.z && max.z >= other.min.z &&
               min.y <= other.max.y && max.y >= other.min.y;
    }
};

/// A convex core in world space, and all that lies within `radius` of it. A sphere is a rounded box of no size, and a
/// capsule one that only has a height.
struct Shape {
    enum class Core { Box, Cylinder, Hull };

    Core core = Core::Box;
    Vector center;
    glm::dmat3 axes{1.0};
    Vector halfSize;  ///< A cylinder stands on its Y axis.
    double radius = 0.0;
    std::vector<Vector> points;  ///< Of a hull, along `axes` from `center`.

    static Shape Sphere(Vector center, double radius) { return {.center = center, .radius = radius}; }

    /// A point of the core that is furthest in that direction.
    Vector Support(Vector direction) const;
    Bounds bounds() const;
};

/// How one shape lies to another.
struct Separation {
    double gap = 0.0;  ///< Negative when they overlap.
    Vector normal;     ///< Away from the other.
    Vector point;      ///< On the other's surface.
};

Separation Separate(const Shape& shape, const Shape& other);
bool Overlap(const Shape& shape, const Shape& other);

struct Impact {
    double distance = 0.0;
    Vector normal;
    Vector point;

    /// Nearer first. Ties go by geometry, never by which collider is older, because peers make theirs in any order.
    bool Precedes(const Impact& other) const;
};

/// What a sweep makes of an obstacle that it overlaps from the start.
enum class WhenInside { Skip, BlockGoingDeeper };

/// Moves a sphere or capsule along a direction of length 1 until it touches the obstacle.
std::optional<Impact> Sweep(const Shape& shape, Vector direction, double maxDistance, const Shape& obstacle,
                            WhenInside whenInside);

/// Appends the surface as triangles that face outwards.
void Triangulate(const Shape& shape, std::vector<Vec3>& vertices, std::vector<int>& indices);

}  // namespace engine::physics
