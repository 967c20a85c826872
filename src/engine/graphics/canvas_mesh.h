#pragma once

#include <span>
#include <vector>

#include "engine/graphics/canvas_draw_list.h"

namespace engine {

/// Where a `CanvasMesh` goes in a draw list, and what is done to it on the way.
struct CanvasPlacement {
    Mat4 toCanvas{1.0f};
    float pixelsPerCanvasUnit = 1.0f;
    Color tint;
    CanvasPaint paint;  ///< Its clip, mask and colour shift count.
};

/// Flat triangles that are built once, and then added to the draw list of picture after picture.
class CanvasMesh {
public:
    struct Vertex {
        Vec2 position;
        Color color;
        Vec2 uv;
        Vec2 fringe;  ///< Screen pixels on top of the position, so that a soft edge is as wide at any scale.
    };

    /// Keeps the memory.
    void Clear();

    /// For the triangles that follow; see `CanvasPaint`.
    void SetPaint(const Texture* texture, float edge = 0.0f, float softness = 0.0f);
    /// A convex polygon.
    void AddFan(std::span<const Vertex> corners);
    /// The band between two closed loops of as many vertices.
    void AddBand(std::span<const Vertex> outer, std::span<const Vertex> inner);
    void AddRect(const Rect& rect, const Rect& uv, Color color);
    /// What lies of `whole` behind the line through `point` that faces along `normal`.
    void AddCut(const CanvasMesh& whole, Vec2 point, Vec2 normal, bool isEdgeSoft = true);

    std::span<Vertex> vertices() { return _vertices; }

    void AddTo(CanvasDrawList& list, const CanvasPlacement& placement) const;

private:
    struct Part {
        Ref<const Texture> texture;
        float edge = 0.0f;
        float softness = 0.0f;
        std::size_t firstVertex = 0;
        std::size_t vertexCount = 0;
        std::size_t firstIndex = 0;
        std::size_t indexCount = 0;
    };

    /// Answers the index of the first within its part.
    int AddVertices(std::span<const Vertex> vertices);
    void AddTriangle(int a, int b, int c);
    void AddCutTriangle(const std::array<Vertex, 3>& corners, Vec2 point, Vec2 normal, bool isEdgeSoft);

    std::vector<Part> _parts;
    std::vector<Vertex> _vertices;
    std::vector<std::uint16_t> _indices;
};

}  // namespace engine
