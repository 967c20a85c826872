#pragma once

#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace kestrelfall {

/// Limits how many pictures a second are drawn.
class FrameRateSetter : public engine::Component {
public:
    int frameRate = 60;

    void OnCreate() override;
};

/// Shows the smoothed frame time in the top left corner, over everything else.
class FPSDisplay : public engine::Component {
public:
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Node> _overlay;
    engine::Ref<engine::Text> _label;
    float _deltaTime = 0.0f;
};

/// Wastes processor time in every frame, to try the game under slow frames.
class LagSimulator : public engine::Component {
public:
    int t = 3000000;  ///< Square roots a frame.

    void OnFrame() override;
};

}  // namespace kestrelfall
