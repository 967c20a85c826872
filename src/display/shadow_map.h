#pragma once

#include <vector>

#include "display/gl.h"

namespace display {

struct SceneGeometry;

/// The sun's shadows over a rectangle of ground. The scenery's are drawn once and kept; for each picture only the part
/// that moving things touched is restored from them, and those things are drawn in.
///
/// The still ground reads its sunlight, already softened, from a texture over the same rectangle. It is made with the
/// scenery's shadows, and for each picture worked out again where moving things cast theirs, now or in the last one.
class ShadowMap {
public:
    explicit ShadowMap(FrameStatistics& statistics);

    void ForgetScenery() { _sceneryProjection.reset(); }
    /// Draws the scenery's shadows again if the sun or the scenery has changed. Changes the bound framebuffer and the
    /// viewport.
    void UpdateScenery(const SceneGeometry& geometry);
    /// The same, and then draws in what moves.
    void Update(const SceneGeometry& geometry);

    GLuint texture() const { return _current.texture; }
    /// How much sunlight falls on the ground that the scenery holds, by the shadow map's coordinates.
    GLuint groundLight() const { return _groundLight.texture; }
    engine::Vec2 texelSize() const { return 1.0f / engine::Vec2(_current.size); }
    /// To the texture's coordinates and depth.
    engine::Mat4 worldToShadow() const;

private:
    void Begin(const gl::Target& target) const;
    void Restore();
    void LightGround(const SceneGeometry& geometry) const;
    /// Over the cells that moving things shade now or did in the last picture.
    void LightGroundAgain();

    gl::Program _caster;
    gl::Program _groundLighter;
    gl::Program _groundRelighter;
    gl::Target _scenery;
    gl::Target _current;
    gl::Target _groundLight;
    /// Where the ground is as the sun sees it. Where ground overlaps ground, the highest takes the light.
    gl::Texture _groundDepth;
    gl::Framebuffer _groundLightAgain;
    gl::Geometry _cells;
    engine::Mat4 _projection{1.0f};
    std::optional<engine::Mat4> _sceneryProjection;
    engine::BoundingBox _touched;  ///< Where the current map differs from the scenery's, in clip space.
    /// Of the texture's cells, by rows: 2 where moving things shade the ground in this picture, 1 where they did only
    /// in the last.
    std::vector<std::uint8_t> _shadedCells;
    std::vector<engine::Vec2> _corners;
    std::vector<std::uint32_t> _cornerIndices;
};

}  // namespace display
