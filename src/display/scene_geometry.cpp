#include "display/scene_geometry.h"

namespace display {
namespace {

using engine::DrawVertex;

gl::Geometry MakeGeometry(FrameStatistics& statistics) {
    return {sizeof(DrawVertex),
            {{3, GL_FLOAT, offsetof(DrawVertex, position)},
             {3, GL_FLOAT, offsetof(DrawVertex, normal)},
             {2, GL_FLOAT, offsetof(DrawVertex, uv)},
             {4, GL_UNSIGNED_BYTE, offsetof(DrawVertex, color)},
             {4, GL_UNSIGNED_BYTE, offsetof(DrawVertex, extra)}},
            statistics};
}

}  // namespace

SceneGeometry::SceneGeometry(FrameStatistics& statistics)
    : _still(MakeGeometry(statistics)), _moving(MakeGeometry(statistics)) {}

void SceneGeometry::SetScenery(engine::Scenery scenery) {
    _still.Fill(std::as_bytes(std::span(scenery.vertices)), scenery.indices, GL_STATIC_DRAW);
    _chunks = std::move(scenery.chunks);
}

void SceneGeometry::SendQueue() {
    queue.Sort();
    _moving.Fill(std::as_bytes(queue.vertices()), queue.indices(), GL_STREAM_DRAW);
}

}  // namespace display
