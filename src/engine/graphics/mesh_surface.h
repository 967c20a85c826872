#pragma once

#include <map>
#include <span>

#include "engine/graphics/mesh.h"

namespace engine {

/// Twice the area, and positive if the outline runs anticlockwise.
float SignedArea(std::span<const Vec2> outline);

/// Triangles under construction. Corners at the same place are one, so seams and poles close by themselves.
class MeshSurface {
public:
    using Loop = std::vector<Vec3>;

    void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
    /// Joins each loop to the next; all have the same length. Seen from the front, a loop runs to the left and the next
    /// lies above it. A closed loop repeats its first point.
    void AddLoft(std::span<const Loop> loops);
    /// A flat outline, hollow corners and all, whose front is the side that `facing` points out of.
    void AddPolygon(std::span<const Vec3> outline, Vec3 facing);

    std::span<Vec3> corners() { return _corners; }
    BoundingBox bounds() const;

    /// Faces that meet at less than `creaseDegrees` share their normals.
    MeshSection Shade(float creaseDegrees) const;

private:
    std::uint32_t CornerAt(Vec3 position);

    std::vector<Vec3> _corners;
    std::vector<std::array<std::uint32_t, 3>> _triangles;
    std::map<std::array<int, 3>, std::uint32_t> _cornerByCell;
};

}  // namespace engine
