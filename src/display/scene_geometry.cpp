#include "display/scene_geometry.h"

#include <cmath>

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
    _planes.resize(scenery.indices.size() / 3);
    for (std::size_t triangle = 0; triangle < _planes.size(); ++triangle) {
        const auto corner = [&](int index) { return scenery.vertices[scenery.indices[triangle * 3 + index]].position; };
        const engine::Vec3 normal = engine::Normalized(glm::cross(corner(1) - corner(0), corner(2) - corner(0)));
        _planes[triangle] = {normal, -engine::Dot(normal, corner(0))};
    }
    _stillIndices = std::move(scenery.indices);
    _chunks = std::move(scenery.chunks);
}

// The signed area of a triangle on the screen is, by the Cauchy-Binet formula, the product of the eye and the
// triangle's plane. The front faces turn clockwise on the screen, so they are those of a negative product; a
// triangle seen edge on is kept, and left for the device to cull.
void SceneGeometry::AddFacing(engine::Vec4 eye, const engine::Scenery::Chunk& chunk) {
    constexpr float kEdgeOn = 1e-3f;
    const std::uint32_t first = chunk.firstIndex / 3;
    const std::uint32_t end = first + chunk.indexCount / 3;
    for (std::uint32_t triangle = first; triangle < end; ++triangle) {
        if (glm::dot(eye, _planes[triangle]) > kEdgeOn) continue;
        _facingIndices.insert(_facingIndices.end(), &_stillIndices[triangle * 3], &_stillIndices[triangle * 3 + 3]);
    }
}

engine::Vec4 EyeOf(const engine::Mat4& worldToClip) {
    // The view's centre is what its rows for x, y and w all give 0 for: their cross product in four dimensions.
    const auto column = [&](int index) {
        return engine::Vec3(worldToClip[index][0], worldToClip[index][1], worldToClip[index][3]);
    };
    const auto minor = [&](int a, int b, int c) {
        return glm::determinant(glm::mat3(column(a), column(b), column(c)));
    };
    const engine::Vec4 eye{minor(1, 2, 3), -minor(0, 2, 3), minor(0, 1, 3), -minor(0, 1, 2)};
    const float scale = std::abs(eye.w) > 1e-6f * engine::Length(engine::Vec3(eye)) ? std::abs(eye.w)
                                                                                    : engine::Length(engine::Vec3(eye));
    return scale > 0.0f ? eye / scale : engine::Vec4(0.0f);
}

void SceneGeometry::SendQueue() {
    queue.Sort();
    _moving.Fill(std::as_bytes(queue.vertices()), queue.indices(), GL_STREAM_DRAW);
}

}  // namespace display
