#pragma once

#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class LineRenderer;
}

namespace kestrelfall {

/// Draws a beam. Every part is optional. Give it a node of its own: the laser switches that off while it is not live.
class LaserRenderer : public engine::Component {
public:
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::Node> lineStart;
    engine::Ref<engine::Node> lineEnd;
    engine::Ref<engine::Node> lineBody;  ///< One unit long from its origin along +Z; it is stretched over the beam.
    engine::Ref<engine::LineRenderer> lineGlow;
    float defaultGlowThickness = 0.5f;
    float glowThicknessExpansionRange = 0.5f;  ///< The glow flickers by up to this, either way.

    /// Some camera shows the line.
    bool isVisible() const;
    void UpdateRenderer(engine::Vec3 start, engine::Vec3 end);

private:
    engine::Vec3 ToLineSpace(engine::Vec3 point) const;
};

}  // namespace kestrelfall
