#include "display/shadow_map.h"

#include <glm/ext/matrix_transform.hpp>

#include "display/scene_geometry.h"
#include "display/shaders.h"
#include "engine/graphics/lighting.h"
#include "engine/scene/node.h"

namespace display {
namespace {

using namespace engine;

constexpr glm::ivec2 kSize{2048, 1536};
constexpr float kHeightRange = 32.0f;  ///< Above and below the ground.
constexpr float kLowestSun = 0.15f;    ///< The sine of its height.

/// Slides every point along the sunlight onto the ground, and takes its height as its depth. Unlike a view from the
/// sun, this spends all texels on the ground's rectangle from whichever side the light comes.
Mat4 SunProjection() {
    const SceneLighting* lighting = SceneLighting::active();
    const Vec2 half = glm::max((lighting ? lighting->shadowArea : SceneLighting::kUsualShadowArea) / 2.0f, 0.5f);
    const Vec3 sun = SceneLighting::activePreset().sunDirection();
    const Vec2 slide = Vec2(sun.x, sun.z) / std::max(-sun.y, kLowestSun);

    Mat4 projection(1.0f);
    projection[0] = {1.0f / half.x, 0.0f, 0.0f, 0.0f};
    projection[1] = {slide / half, -1.0f / kHeightRange, 0.0f};
    projection[2] = {0.0f, 1.0f / half.y, 0.0f, 0.0f};
    return glm::translate(projection, lighting ? -lighting->node().position() : Vec3());
}

}  // namespace

ShadowMap::ShadowMap()
    : _caster(shaders::kShadowCaster), _scenery(kSize, GL_DEPTH_COMPONENT16), _current(kSize, GL_DEPTH_COMPONENT16) {}

Mat4 ShadowMap::worldToShadow() const {
    return glm::scale(glm::translate(Mat4(1.0f), Vec3(0.5f)), Vec3(0.5f)) * _projection;
}

void ShadowMap::Begin(const gl::Target& target) const {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, kSize.x, kSize.y);
    // Back faces cast, so that lit faces cannot shadow themselves.
    gl::Set({.testsDepth = true, .writesDepth = true, .culled = GL_FRONT});
    // The outermost texels stay clear: they stand for all that lies beyond the map.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, kSize.x - 2, kSize.y - 2);
    _caster.Use();
    _caster.Set("worldToClip", _projection);
}

void ShadowMap::Restore() {
    if (_touched.isEmpty()) return;
    const auto toTexel = [](Vec3 clip) {
        return glm::ivec2(glm::clamp(Vec2(clip) * 0.5f + 0.5f, 0.0f, 1.0f) * Vec2(kSize));
    };
    const glm::ivec2 low = glm::max(toTexel(_touched.min) - 1, 0);
    const glm::ivec2 high = glm::min(toTexel(_touched.max) + 2, kSize);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _scenery.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _current.framebuffer);
    glBlitFramebuffer(low.x, low.y, high.x, high.y, low.x, low.y, high.x, high.y, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    _touched = {};
}

void ShadowMap::UpdateScenery(const SceneGeometry& geometry) {
    _projection = SunProjection();
    if (_sceneryProjection == _projection) return;
    _sceneryProjection = _projection;
    Begin(_scenery);
    glClear(GL_DEPTH_BUFFER_BIT);
    geometry.DrawChunks([](const Scenery::Chunk& chunk) { return chunk.castsShadow; });
    glDisable(GL_SCISSOR_TEST);
    _touched = {Vec3(-1.0f), Vec3(1.0f)};
}

void ShadowMap::Update(const SceneGeometry& geometry) {
    UpdateScenery(geometry);
    Restore();

    Begin(_current);
    geometry.DrawItems(geometry.queue.items(), [&](const DrawQueue::Item& item) {
        if (item.castsShadow) _touched.Include(item.bounds.Transformed(_projection));
        return item.castsShadow;
    });
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace display
