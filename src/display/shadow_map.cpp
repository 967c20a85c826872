#include "display/shadow_map.h"

#include <fmt/core.h>

#include <algorithm>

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

/// The texels that a box in clip space covers, and `margin` more on each side. The first is the lowest, the second is
/// past the highest.
std::pair<glm::ivec2, glm::ivec2> TexelsOf(const BoundingBox& box, int margin) {
    const auto toTexel = [](Vec3 clip) {
        return glm::ivec2(glm::clamp(Vec2(clip) * 0.5f + 0.5f, 0.0f, 1.0f) * Vec2(kSize));
    };
    return {glm::max(toTexel(box.min) - margin, 0), glm::min(toTexel(box.max) + margin + 1, kSize)};
}

/// How far a moving thing's shadow reaches beyond its own texels: the softening's reads, and the sinking of the ground.
constexpr int kSofteningTexels = 3;
constexpr int kCellSide = 8;  ///< In texels.
constexpr glm::ivec2 kCells = kSize / kCellSide;

}  // namespace

ShadowMap::ShadowMap(FrameStatistics& statistics)
    : _caster(shaders::kShadowCaster),
      _groundLighter(shaders::kGroundLight, shaders::kSunlight),
      _groundRelighter(shaders::kGroundLight, fmt::format("#define AGAIN\n{}", shaders::kSunlight)),
      _scenery(kSize, GL_DEPTH_COMPONENT16),
      _current(kSize, GL_DEPTH_COMPONENT16),
      _groundLight(kSize, GL_R8),
      _groundDepth(gl::MakeTexture(kSize, GL_DEPTH_COMPONENT16)),
      _cells(sizeof(Vec2), {{2, GL_FLOAT, 0}}, statistics),
      _shadedCells(static_cast<std::size_t>(kCells.x * kCells.y)) {
    // Read texel by texel, as depths rather than compared.
    gl::Bind(gl::Unit::Upload, _groundDepth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, _groundLight.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _groundDepth, 0);
    // Without the depths, which are read meanwhile.
    glBindFramebuffer(GL_FRAMEBUFFER, _groundLightAgain);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _groundLight.texture, 0);
    _groundRelighter.Use();
    _groundRelighter.Set("groundDepth", static_cast<int>(gl::Unit::Main));
}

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
    const auto [low, high] = TexelsOf(_touched, 1);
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

    LightGround(geometry);
    std::ranges::fill(_shadedCells, 0);
}

void ShadowMap::LightGround(const SceneGeometry& geometry) const {
    glBindFramebuffer(GL_FRAMEBUFFER, _groundLight.framebuffer);
    glViewport(0, 0, kSize.x, kSize.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Set({.testsDepth = true, .writesDepth = true});
    // The outermost texels stay lit, like the shadow map's.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, kSize.x - 2, kSize.y - 2);

    gl::Bind(gl::Unit::Shadow, _scenery.texture);
    _groundLighter.Use();
    _groundLighter.Set("worldToClip", _projection);
    _groundLighter.Set("worldToShadow", worldToShadow());
    _groundLighter.Set("shadowTexel", texelSize());
    _groundLighter.Set("toSun", -SceneLighting::activePreset().sunDirection());
    geometry.DrawChunks([](const Scenery::Chunk& chunk) { return chunk.surface == Surface::Ground; });
    glDisable(GL_SCISSOR_TEST);
}

void ShadowMap::Update(const SceneGeometry& geometry) {
    UpdateScenery(geometry);
    Restore();

    Begin(_current);
    for (std::uint8_t& cell : _shadedCells) cell = cell == 2 ? 1 : 0;
    geometry.DrawItems(geometry.queue.items(), [&](const DrawQueue::Item& item) {
        if (!item.castsShadow) return false;
        const BoundingBox box = item.bounds.Transformed(_projection);
        _touched.Include(box);
        const auto [low, high] = TexelsOf(box, kSofteningTexels);
        const glm::ivec2 from = low / kCellSide;
        const glm::ivec2 to = (high + kCellSide - 1) / kCellSide;
        for (int y = from.y; y < to.y; ++y) {
            for (int x = from.x; x < to.x; ++x) _shadedCells[static_cast<std::size_t>(y * kCells.x + x)] = 2;
        }
        return true;
    });
    glDisable(GL_SCISSOR_TEST);
    LightGroundAgain();
}

void ShadowMap::LightGroundAgain() {
    // A rectangle for each run of cells in a row.
    _corners.clear();
    _cornerIndices.clear();
    for (int y = 0; y < kCells.y; ++y) {
        const std::uint8_t* row = &_shadedCells[static_cast<std::size_t>(y * kCells.x)];
        for (int x = 0; x < kCells.x;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < kCells.x && row[x] != 0) ++x;
            const Vec2 low = Vec2(from, y) * float{kCellSide} / Vec2(kSize) * 2.0f - 1.0f;
            const Vec2 high = Vec2(x, y + 1) * float{kCellSide} / Vec2(kSize) * 2.0f - 1.0f;
            const auto first = static_cast<std::uint32_t>(_corners.size());
            _corners.insert(_corners.end(), {low, {high.x, low.y}, high, {low.x, high.y}});
            _cornerIndices.insert(_cornerIndices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    }
    if (_corners.empty()) return;

    glBindFramebuffer(GL_FRAMEBUFFER, _groundLightAgain);
    glViewport(0, 0, kSize.x, kSize.y);
    gl::Set({});
    // The outermost texels stay lit, like the shadow map's.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, kSize.x - 2, kSize.y - 2);
    gl::Bind(gl::Unit::Shadow, _current.texture);
    gl::Bind(gl::Unit::Main, _groundDepth);
    _groundRelighter.Use();
    _groundRelighter.Set("shadowTexel", texelSize());
    _cells.Fill(std::as_bytes(std::span(_corners)), _cornerIndices, GL_STREAM_DRAW);
    _cells.Draw(0, static_cast<std::uint32_t>(_cornerIndices.size()));
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace display
