/*
 * Gathers one canvas's triangles in shared vertex and index arrays, with a piece for each call
 * that adds indices, to say which stretch of both it owns and how to paint it. Both ways of adding
 * put their indices in first, then leave the rest to one common step. The sources on show stand in
 * one program-wide list, in the order in which they started.
 */
#include "engine/graphics/canvas_draw_list.h"

#include "engine/core/global.h"

namespace engine {
namespace {

Global<std::vector<CanvasSource*>> sources;

}  // namespace

void CanvasDrawList::AddTriangles(const CanvasPaint& paint, std::span<const CanvasVertex> vertices,
                                  std::span<const std::uint16_t> indices) {
    const std::size_t firstIndex = _indices.size();
    _indices.insert(_indices.end(), indices.begin(), indices.end());
    AddPiece(paint, vertices, firstIndex);
}

void CanvasDrawList::AddQuads(const CanvasPaint& paint, std::span<const CanvasVertex> vertices) {
    const std::size_t firstIndex = _indices.size();
    // Indices count from the call's own first vertex, so they need no offset. Vertices left over
    // after the last full four get no triangle: 7 make one quad.
    for (std::uint32_t first = 0; first + 4 <= vertices.size(); first += 4) {
        _indices.insert(_indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    AddPiece(paint, vertices, firstIndex);
}

void CanvasDrawList::AddPiece(const CanvasPaint& paint, std::span<const CanvasVertex> vertices,
                              std::size_t firstIndex) {
    // Without new indices there is no piece, and the vertices are dropped too.
    if (_indices.size() == firstIndex) return;
    // Must come before the vertices are copied, while the array's size is still the index of the
    // piece's first vertex.
    _pieces.push_back({paint, static_cast<std::uint32_t>(_vertices.size()), static_cast<std::uint32_t>(vertices.size()),
                       static_cast<std::uint32_t>(firstIndex),
                       static_cast<std::uint32_t>(_indices.size() - firstIndex)});
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
}

void CanvasDrawList::Clear() {
    // The emptied vectors pass through `fresh` and back, so they keep their capacity while the
    // other fields return to their defaults.
    CanvasDrawList fresh;
    _pieces.clear();
    _vertices.clear();
    _indices.clear();
    fresh._pieces.swap(_pieces);
    fresh._vertices.swap(_vertices);
    fresh._indices.swap(_indices);
    *this = std::move(fresh);
}

std::span<CanvasSource* const> CanvasSource::all() { return *sources; }
void CanvasSource::StartShowing() { sources->push_back(this); }
void CanvasSource::StopShowing() { std::erase(*sources, this); }

}  // namespace engine
