#pragma once

#include <array>

#include "display/gl.h"
#include "display/scene_geometry.h"
#include "display/shadow_map.h"
#include "engine/core/ref.h"

namespace display {

class TextureStore;

/// What a camera comes to, for drawing.
struct View {
    engine::Viewpoint viewpoint;
    engine::Mat4 worldToClip{1.0f};
    engine::LayerMask layers;
};

/// Draws what one camera sees of the renderers.
class ScenePass : public engine::Tracked {
public:
    ScenePass(TextureStore& textures, FrameStatistics& statistics);

    /// Starts a view with what the renderers hand in. More may be added to the queue before `Prepare`.
    engine::DrawQueue& Gather(const View& view);
    /// Draws the shadows, and so changes the bound framebuffer. A test lamp is a point light over whatever is drawn, so
    /// that the programs for lamplight can be tried before they are needed.
    void Prepare(bool addsTestLamp = false);
    /// These draw into the bound framebuffer.
    void DrawOpaque();
    void DrawBlended();

private:
    struct PointLight {
        engine::Vec4 place;  ///< With 1 / range squared.
        engine::Vec4 color;
    };

    /// The still ground, which the scenery holds, takes its sunlight from the shadow map's texture of it.
    const gl::Program& ProgramFor(engine::Surface surface, bool isLampLit, bool isStillGround = false) const;
    void SetLighting(const gl::Program& program) const;
    /// Merges the scenery again, and draws its shadows, if it has changed since.
    void TakeScenery();
    void ChooseLights(bool addsTestLamp);
    void Use(const engine::DrawState& state, std::span<const PointLight> lights, bool isStillGround = false);
    void DrawQueued(bool isBlended);
    void DrawScenery(engine::Surface surface);

    TextureStore& _textures;
    /// By `Surface`, then those that take point lights again without them, then the still ground's with and without.
    std::array<gl::Program, 9> _programs;
    gl::Texture _groundNoise;
    SceneGeometry _geometry;
    ShadowMap _shadows;
    View _view;
    std::vector<PointLight> _sceneLights;
    std::vector<PointLight> _figureLights;  ///< For what moves.
};

}  // namespace display
