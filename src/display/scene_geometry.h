#pragma once

#include <algorithm>

#include "display/gl.h"
#include "engine/graphics/render_list.h"

namespace display {

/// The triangles of the scenery, which stay on the device, and those of everything else for one camera.
struct SceneGeometry {
    explicit SceneGeometry(FrameStatistics& statistics);

    void SetScenery(engine::Scenery scenery);
    /// Sorts the queue and sends it to the device.
    void SendQueue();

    /// These draw the ranges that are wanted, with neighbours in one call.
    template <class IsWanted>
    void DrawChunks(IsWanted isWanted) const {
        DrawRanges(_still, _chunks, isWanted);
    }
    /// The same, but without the triangles that turn their backs on a viewer at `eye` (homogeneous, as from `EyeOf`),
    /// which a processor would otherwise shade the corners of only to cull them. In as few calls of at most
    /// `kMostTrianglesPerPart` triangles each as there can be, every one handed over as it is made.
    template <class IsWanted>
    void DrawFacingChunks(engine::Vec4 eye, IsWanted isWanted) {
        _facingIndices.clear();
        for (const engine::Scenery::Chunk& chunk : _chunks) {
            if (isWanted(chunk)) AddFacing(eye, chunk);
        }
        // In parts of about the same size, each filled while the next is set up.
        const std::span facing(_facingIndices);
        const std::size_t triangles = facing.size() / 3;
        const std::size_t parts = (triangles + kMostTrianglesPerPart - 1) / kMostTrianglesPerPart;
        const std::size_t indicesPerPart = parts > 0 ? 3 * ((triangles + parts - 1) / parts) : 0;
        for (std::size_t first = 0; first < facing.size(); first += indicesPerPart) {
            _still.DrawStreamed(facing.subspan(first, std::min(indicesPerPart, facing.size() - first)));
            gl::HandOver();
        }
    }
    template <class IsWanted>
    void DrawItems(std::span<const engine::DrawQueue::Item> items, IsWanted isWanted) const {
        DrawRanges(_moving, items, isWanted);
    }

    engine::DrawQueue queue;

private:
    template <class Ranges, class IsWanted>
    static void DrawRanges(const gl::Geometry& geometry, const Ranges& ranges, IsWanted isWanted) {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        for (const auto& range : ranges) {
            if (!isWanted(range)) continue;
            if (range.firstIndex != first + count)
                geometry.Draw(std::exchange(first, range.firstIndex), std::exchange(count, 0));
            count += range.indexCount;
        }
        geometry.Draw(first, count);
    }

    void AddFacing(engine::Vec4 eye, const engine::Scenery::Chunk& chunk);

    static constexpr std::size_t kMostTrianglesPerPart = 8000;

    gl::Geometry _still;
    gl::Geometry _moving;
    std::vector<engine::Scenery::Chunk> _chunks;
    std::vector<std::uint32_t> _stillIndices;
    std::vector<engine::Vec4> _planes;  ///< Of each still triangle: its unit normal and its offset.
    std::vector<std::uint32_t> _facingIndices;
};

/// Where a view is seen from, in homogeneous coordinates: the eye with w = 1, or for an orthographic view a direction
/// towards it with w = 0. Which way round the view is, mirrored or not, is in its sign.
engine::Vec4 EyeOf(const engine::Mat4& worldToClip);

}  // namespace display
