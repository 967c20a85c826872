#pragma once

#include <vector>

#include "display/canvas_pass.h"
#include "display/scene_buffers.h"
#include "display/scene_pass.h"
#include "display/texture_store.h"
#include "engine/core/ref.h"

namespace display {

/// Draws one picture: the cameras that have textures, those of the screen, and the overlay canvases.
class FrameRenderer : public engine::Tracked {
public:
    /// Needs a current context.
    explicit FrameRenderer(Antialiasing antialiasing);

    FrameStatistics Draw(glm::ivec2 screenSize);

private:
    void WarmUp();
    void Rehearse();
    void DrawPicture(glm::ivec2 screenSize);
    bool IsScreenCovered(glm::ivec2 screenSize) const;
    /// Once for each picture, on the first call.
    void CollectCanvases();
    void DrawCamera(const engine::Camera& camera);
    void DrawWorldCanvases(const View& view, engine::Vec2 size, bool isDepthTested);

    FrameStatistics _statistics;
    TextureStore _textures;
    ScenePass _scene;
    SceneBuffers _buffers;
    CanvasPass _canvasPass;

    std::vector<engine::CanvasDrawList> _lists;            ///< Kept for their memory.
    std::vector<const engine::CanvasDrawList*> _canvases;  ///< In drawing order.
    bool _areCanvasesCollected = false;
    std::vector<const engine::CanvasDrawList*> _worldCanvases;
    std::vector<engine::Camera*> _cameras;
};

}  // namespace display
