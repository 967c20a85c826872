#pragma once

#include <string>

#include "engine/graphics/canvas_mesh.h"
#include "engine/graphics/text_painter.h"
#include "engine/scene/component.h"

namespace engine {

/// A text in the world, without a canvas. It lies in its node's XY plane, aligned on the origin; sizes are world units.
class TextMesh : public Component, public TextStyle, public TextEffects, private CanvasSource {
public:
    std::string text;
    Color color;
    bool isDepthTested = true;

    TextMesh() { size = 1.0f; }

    /// How wide that text would be here, in world units. Blanks at the end of a line do not count.
    float MeasureWidth(std::string_view sample) const;

    void OnEnable() override { StartShowing(); }
    void OnDisable() override { StopShowing(); }

private:
    void FillDrawList(CanvasDrawList& list) override;

    std::tuple<std::string, Color, TextStyle, TextEffects> _shown;
    TextLayout _layout;
    CanvasMesh _mesh;
};

}  // namespace engine
