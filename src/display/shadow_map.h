#pragma once

#include "display/gl.h"

namespace display {

struct SceneGeometry;

/// The sun's shadows over a rectangle of ground. The scenery's are drawn once and kept; for each picture only the part
/// that moving things touched is restored from them, and those things are drawn in.
class ShadowMap {
public:
    ShadowMap();

    void ForgetScenery() { _sceneryProjection.reset(); }
    /// Draws the scenery's shadows again if the sun or the scenery has changed. Changes the bound framebuffer and the
    /// viewport.
    void UpdateScenery(const SceneGeometry& geometry);
    /// The same, and then draws in what moves.
    void Update(const SceneGeometry& geometry);

    GLuint texture() const { return _current.texture; }
    engine::Vec2 texelSize() const { return 1.0f / engine::Vec2(_current.size); }
    /// To the texture's coordinates and depth.
    engine::Mat4 worldToShadow() const;

private:
    void Begin(const gl::Target& target) const;
    void Restore();

    gl::Program _caster;
    gl::Target _scenery;
    gl::Target _current;
    engine::Mat4 _projection{1.0f};
    std::optional<engine::Mat4> _sceneryProjection;
    engine::BoundingBox _touched;  ///< Where the current map differs from the scenery's, in clip space.
};

}  // namespace display
