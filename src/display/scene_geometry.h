#pragma once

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

    gl::Geometry _still;
    gl::Geometry _moving;
    std::vector<engine::Scenery::Chunk> _chunks;
};

}  // namespace display
