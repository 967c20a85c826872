/*
 * Builds flat triangles in parts of one paint each and copies them, placed and tinted, into a draw
 * list as often as wanted. Shapes add their vertices to the last part, then triangles whose 16-bit
 * indices count from that part's first vertex. A mesh can also be filled with what a straight line
 * leaves of another one. Soft edges are kept as offsets in pixels, which become canvas units only
 * when the mesh is placed.
 */
#include "engine/graphics/canvas_mesh.h"

#include <utility>

#include "engine/core/global.h"
#include "engine/graphics/texture.h"

namespace engine {
namespace {

using Vertex = CanvasMesh::Vertex;

/// Leaves room below the limit of 16-bit indices for the largest single shape.
constexpr std::size_t kMaxPartVertices = 60'000;

// Scratch space shared by all meshes and refilled for each part, which works because the draw list
// copies what it is given.
Global<std::vector<CanvasVertex>> placedVertices;

Vertex Between(const Vertex& from, const Vertex& to, float t) {
    return {Lerp(from.position, to.position, t), Lerp(from.color, to.color, t), Lerp(from.uv, to.uv, t),
            Lerp(from.fringe, to.fringe, t)};
}

// A `direction` of length 1 makes the faded edge one pixel wide, whatever the scale.
Vertex FadedOut(Vertex vertex, Vec2 direction) {
    vertex.color.a = 0.0f;
    vertex.fringe += direction;
    return vertex;
}

}  // namespace

void CanvasMesh::Clear() {
    _parts.clear();
    _vertices.clear();
    _indices.clear();
}

// Goes on with the last part if the paint is the same and there is room. The room is checked only
// here, so a long run of shapes needs this call in between, even when the paint stays the same.
void CanvasMesh::SetPaint(const Texture* texture, float edge, float softness) {
    if (!_parts.empty()) {
        const Part& last = _parts.back();
        const bool isSame = last.texture == texture && last.edge == edge && last.softness == softness;
        if (isSame && last.vertexCount < kMaxPartVertices) return;
    }
    _parts.push_back({texture, edge, softness, _vertices.size(), 0, _indices.size(), 0});
}

int CanvasMesh::AddVertices(std::span<const Vertex> vertices) {
    if (_parts.empty()) SetPaint(nullptr);
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    std::size_t& count = _parts.back().vertexCount;
    // Answers the count from before the addition: with 8 vertices in the part and 4 new ones, the
    // result is 8 and the count becomes 12.
    return static_cast<int>(std::exchange(count, count + vertices.size()));
}

// Relies on `AddVertices` having run first, as that makes sure there is a part.
void CanvasMesh::AddTriangle(int a, int b, int c) {
    for (const int index : {a, b, c}) _indices.push_back(static_cast<std::uint16_t>(index));
    _parts.back().indexCount += 3;
}

// Fewer than three corners give no triangle, which `AddCutTriangle` relies on when nothing of a
// triangle is kept.
void CanvasMesh::AddFan(std::span<const Vertex> corners) {
    const int first = AddVertices(corners);
    for (int index = 2; index < std::ssize(corners); ++index) AddTriangle(first, first + index - 1, first + index);
}

void CanvasMesh::AddBand(std::span<const Vertex> outer, std::span<const Vertex> inner) {
    const int firstOuter = AddVertices(outer);
    const int firstInner = AddVertices(inner);
    const int count = static_cast<int>(outer.size());
    for (int index = 0; index < count; ++index) {
        // The last vertex joins up with the first, so loops of 8 vertices give 16 triangles.
        const int next = (index + 1) % count;
        AddTriangle(firstOuter + index, firstOuter + next, firstInner + next);
        AddTriangle(firstOuter + index, firstInner + next, firstInner + index);
    }
}

void CanvasMesh::AddRect(const Rect& rect, const Rect& uv, Color color) {
    const auto corner = [&](Vec2 at) {
        return Vertex{rect.min() + rect.size() * at, color, uv.min() + uv.size() * at};
    };
    AddFan(std::array{corner({0, 0}), corner({1, 0}), corner({1, 1}), corner({0, 1})});
}

// `whole` must be another mesh, because its parts are walked while this one's grow.
void CanvasMesh::AddCut(const CanvasMesh& whole, Vec2 point, Vec2 normal, bool isEdgeSoft) {
    for (const Part& part : whole._parts) {
        SetPaint(part.texture.get(), part.edge, part.softness);
        const auto corner = [&](std::size_t index) {
            return whole._vertices[part.firstVertex + whole._indices[part.firstIndex + index]];
        };
        for (std::size_t index = 0; index < part.indexCount; index += 3) {
            AddCutTriangle({corner(index), corner(index + 1), corner(index + 2)}, point, normal, isEdgeSoft);
        }
    }
}

// Walks round the triangle and keeps the corners behind the line, plus the points where an edge
// crosses it. Going round, the side changes either never or twice, so two crossings and four kept
// corners are the most there can be. With sides of -1, 1 and 1, one corner and two crossings stay,
// each halfway along its edge.
void CanvasMesh::AddCutTriangle(const std::array<Vertex, 3>& corners, Vec2 point, Vec2 normal, bool isEdgeSoft) {
    std::array<Vertex, 4> kept;
    std::array<Vertex, 2> crossings;
    std::size_t keptCount = 0;
    std::size_t crossingCount = 0;
    for (std::size_t index = 0; index < corners.size(); ++index) {
        const Vertex& from = corners[index];
        const Vertex& to = corners[(index + 1) % corners.size()];
        const float fromSide = Dot(from.position - point, normal);
        const float toSide = Dot(to.position - point, normal);
        if (fromSide <= 0.0f) kept[keptCount++] = from;
        if ((fromSide <= 0.0f) != (toSide <= 0.0f)) {
            // The two sides differ here, one above 0 and the other not, so the divisor cannot be
            // 0.
            kept[keptCount++] = crossings[crossingCount++] = Between(from, to, fromSide / (fromSide - toSide));
        }
    }
    AddFan({kept.data(), keptCount});
    if (!isEdgeSoft || crossingCount == 0) return;
    const auto& [a, b] = crossings;
    // A strip outside the cut, from full colour at the two crossings to clear along `normal`,
    // softens the new edge.
    AddFan(std::array{a, b, FadedOut(b, normal), FadedOut(a, normal)});
}

void CanvasMesh::AddTo(CanvasDrawList& list, const CanvasPlacement& placement) const {
    const Vec3 right = placement.toCanvas[0];
    const Vec3 up = placement.toCanvas[1];
    const Vec3 origin = placement.toCanvas[3];
    const Vec2 pixelsPerUnit = Vec2(Length(right), Length(up)) * placement.pixelsPerCanvasUnit;
    // Written as a negation so that NaN leaves here too, as does a scale of 0, before the division
    // below.
    if (!(pixelsPerUnit.x > 0.0f && pixelsPerUnit.y > 0.0f)) return;
    const Vec2 pixel = 1.0f / pixelsPerUnit;

    std::vector<CanvasVertex>& placed = *placedVertices;
    CanvasPaint paint = placement.paint;
    for (const Part& part : _parts) {
        placed.clear();
        for (const Vertex& vertex : std::span(_vertices).subspan(part.firstVertex, part.vertexCount)) {
            // At 2 pixels per unit, a fringe of 1 pixel moves the vertex by half a unit.
            const Vec2 at = vertex.position + vertex.fringe * pixel;
            placed.push_back(
                {origin + right * at.x + up * at.y, vertex.uv, Color32::From(vertex.color * placement.tint)});
        }
        paint.texture = part.texture.get();
        paint.edge = part.edge;
        paint.softness = part.softness;
        list.AddTriangles(paint, placed, std::span(_indices).subspan(part.firstIndex, part.indexCount));
    }
}

}  // namespace engine
