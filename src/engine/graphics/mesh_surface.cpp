/*
 * Builds a triangle surface out of lofts, polygons and single triangles, and turns it into a
 * section with normals and texture coordinates. The shapes reach the surface through AddTriangle,
 * which welds the three positions into shared corners and stores their indices. Shade changes
 * nothing in the surface: it reads the corners where they lie at that moment, so corners moved
 * beforehand get matching normals. It splits a corner into several vertices where the faces around
 * it meet too sharply.
 */
#include "engine/graphics/mesh_surface.h"

#include <algorithm>
#include <numeric>

namespace engine {
namespace {

// Positions are rounded to the nearest 1/4096 of a unit before they are compared. At x = 0.5 and x
// = 0.50005 the cells are both 2048, so those two weld.
constexpr float kWeldCellsPerUnit = 4096.0f;

// Twice the signed area of the triangle, positive when a, b, c run anticlockwise: (0,0), (1,0),
// (0,1) gives 1.
float Turn(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

bool IsEar(std::span<const Vec2> outline, std::span<const std::size_t> left, Vec2 a, Vec2 b, Vec2 c) {
    // An ear is a convex corner whose triangle holds no other point still in the outline; one
    // lying on an edge blocks it too. Points are compared by position and not by index, so a
    // repeated copy of a corner does not block its own ear.
    return Turn(a, b, c) > 0.0f && std::ranges::none_of(left, [&](std::size_t index) {
               const Vec2 point = outline[index];
               if (point == a || point == b || point == c) return false;
               return Turn(a, b, point) >= 0.0f && Turn(b, c, point) >= 0.0f && Turn(c, a, point) >= 0.0f;
           });
}

/// Textures lie across whichever two axes a face shows best, and span the whole form.
Vec2 BoxMapping(Vec3 position, Vec3 normal, const BoundingBox& bounds) {
    // The lower limit keeps a flat form from dividing by zero; its share along that axis is 0.
    const Vec3 share = (position - bounds.min) / glm::max(bounds.size(), 1e-6f);
    const Vec3 weight = glm::abs(normal);
    if (weight.y >= weight.x && weight.y >= weight.z) return {share.x, share.z};
    return {weight.x > weight.z ? share.z : share.x, share.y};
}

}  // namespace

float SignedArea(std::span<const Vec2> outline) {
    float area = 0.0f;
    // Sums a fan from the first point. Where the outline is hollow, triangles count as negative,
    // so the total still holds. Fewer than three points give 0, and a unit square gives 1 + 1 = 2.
    for (std::size_t index = 2; index < outline.size(); ++index) {
        area += Turn(outline[0], outline[index - 1], outline[index]);
    }
    return area;
}

std::uint32_t MeshSurface::CornerAt(Vec3 position) {
    const Vec3 cell = position * kWeldCellsPerUnit;
    // The index offered is the one that push_back gives the new corner, so the map and the list
    // must grow together. The first position in a cell stands for all later ones there.
    const auto [entry, isNew] = _cornerByCell.try_emplace({RoundToInt(cell.x), RoundToInt(cell.y), RoundToInt(cell.z)},
                                                          static_cast<std::uint32_t>(_corners.size()));
    if (isNew) _corners.push_back(position);
    return entry->second;
}

void MeshSurface::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
    const std::array corners{CornerAt(a), CornerAt(b), CornerAt(c)};
    // A triangle with two welded corners has no area and is dropped. This is how a loft closes at
    // a pole: of the two triangles in each step, one collapses.
    if (corners[0] != corners[1] && corners[1] != corners[2] && corners[2] != corners[0]) _triangles.push_back(corners);
}

void MeshSurface::AddLoft(std::span<const Loop> loops) {
    for (std::size_t level = 1; level < loops.size(); ++level) {
        const Loop& low = loops[level - 1];
        const Loop& high = loops[level];
        for (std::size_t index = 1; index < low.size(); ++index) {
            AddTriangle(low[index - 1], low[index], high[index - 1]);
            AddTriangle(low[index], high[index], high[index - 1]);
        }
    }
}

void MeshSurface::AddPolygon(std::span<const Vec3> outline, Vec3 facing) {
    // Turns the outline into a plane where x and y are enough. LookRotation needs an up direction
    // that is not parallel to the facing, hence the other axis for a nearly level polygon.
    const Quat toPlane = Inverse(LookRotation(facing, std::abs(facing.y) > 0.9f ? kForward : kUp));
    std::vector<Vec2> flat;
    for (const Vec3& point : outline) flat.emplace_back(toPlane * point);

    std::vector<std::size_t> left(outline.size());
    std::iota(left.begin(), left.end(), 0);
    // IsEar expects anticlockwise order. Reversing the indices leaves both point lists alone, so
    // an index still means the same point in each.
    if (SignedArea(flat) < 0.0f) std::ranges::reverse(left);

    // Clips ears until none is left, which for an outline that crosses itself comes early.
    for (std::size_t at = 0, misses = 0; left.size() >= 3 && misses < left.size(); at %= left.size()) {
        const std::size_t a = left[(at + left.size() - 1) % left.size()];
        const std::size_t b = left[at];
        const std::size_t c = left[(at + 1) % left.size()];
        // A point that repeats the one before it can never pass as an ear, so it is clipped
        // straight away.
        if (flat[a] == flat[b] || IsEar(flat, left, flat[a], flat[b], flat[c])) {
            AddTriangle(outline[a], outline[b], outline[c]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
            // The next corner has moved into this place, so `at` stays. Removing a point can turn
            // a rejected corner into an ear, so the count of misses starts again.
            misses = 0;
        } else {
            ++at;
            ++misses;
        }
    }
}

BoundingBox MeshSurface::bounds() const {
    BoundingBox bounds;
    for (const Vec3& corner : _corners) bounds.Include(corner);
    return bounds;
}

MeshSection MeshSurface::Shade(float creaseDegrees) const {
    struct Face {
        Vec3 normal;
        float weight;
    };
    std::vector<std::vector<Face>> facesAt(_corners.size());
    std::vector<Vec3> normals;
    for (const auto& triangle : _triangles) {
        const auto edge = [&](int from, int to) { return _corners[triangle[to % 3]] - _corners[triangle[from]]; };
        const Vec3 across = Cross(edge(0, 1), edge(0, 2));
        const float area = Length(across);
        // A triangle without area gets a zero normal as a mark, which keeps this list in step with
        // the triangles.
        normals.push_back(area > 0.0f ? across / area : Vec3());
        // Weighting by area keeps a large face flat beside its bevel; by angle, a quad's diagonal does not show.
        for (int at = 0; at < 3; ++at) {
            facesAt[triangle[at]].push_back({normals.back(), area * Angle(edge(at, at + 1), edge(at, at + 2))});
        }
    }

    // Cosines fall as angles grow, so a larger dot product means a smaller angle: 60 degrees gives
    // a limit of 0.5.
    const float smoothAbove = std::cos(creaseDegrees * kDegToRad);
    const BoundingBox box = bounds();
    MeshSection section;
    std::vector<std::vector<std::uint32_t>> verticesAt(_corners.size());
    for (std::size_t face = 0; face < _triangles.size(); ++face) {
        if (normals[face] == Vec3()) continue;  // A taper has closed it.
        for (const std::uint32_t corner : _triangles[face]) {
            // Each face gathers its own normal from the faces within the crease angle of itself.
            // On a cube at 30 degrees, neighbouring sides have a dot product of 0, below 0.87, so
            // each side stays flat.
            Vec3 sum;
            for (const Face& other : facesAt[corner]) {
                if (Dot(other.normal, normals[face]) >= smoothAbove) sum += other.normal * other.weight;
            }
            // Normals that cancel out leave no direction, and the face's own is used.
            const Vec3 normal = LengthSquared(sum) > 0.0f ? glm::normalize(sum) : normals[face];

            std::vector<std::uint32_t>& known = verticesAt[corner];
            auto found = std::ranges::find_if(
                known, [&](std::uint32_t index) { return Dot(section.vertices[index].normal, normal) > 0.999f; });
            // Faces whose normals agree to within about 2.6 degrees share a vertex. A cube's
            // corner thus ends with three vertices, one for each side. The index is taken before
            // the vertex is added, while it still equals the size.
            if (found == known.end()) {
                found = known.insert(found, static_cast<std::uint32_t>(section.vertices.size()));
                section.vertices.push_back({_corners[corner], normal, BoxMapping(_corners[corner], normal, box)});
            }
            section.indices.push_back(*found);
        }
    }
    return section;
}

}  // namespace engine
