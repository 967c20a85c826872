/*
 * Lays out a text without a box and hands it to the canvas drawing as a mesh in the world.
 */
#include "engine/graphics/text_mesh.h"

#include "engine/core/registry.h"
#include "engine/graphics/font.h"
#include "engine/scene/node.h"

namespace engine {

ENGINE_TYPE(TextMesh, Component) {
    type.Field("text", &TextMesh::text);
    type.Field("color", &TextMesh::color);
    type.Field("isDepthTested", &TextMesh::isDepthTested);
    DescribeTextStyle(type);
    DescribeTextEffects(type);
}

float TextMesh::MeasureWidth(std::string_view sample) const {
    TextLayout layout;
    layout.Arrange(sample, *this, Vec2(kInfinity));
    // A mirrored node has a negative scale, but a width has no sign.
    return layout.size().x * std::abs(node().worldScale().x);
}

void TextMesh::FillDrawList(CanvasDrawList& list) {
    const auto wanted = std::tie(text, color, static_cast<TextStyle&>(*this), static_cast<TextEffects&>(*this));
    // Glyphs are laid out again only when text, colour, style or effects differ; the node's matrix
    // is passed on each time, so moving is cheap.
    if (_shown != wanted) {
        _shown = wanted;
        _layout.Arrange(text, *this, Vec2(kInfinity));
        _mesh.Clear();
        // Puts the aligned point on the origin: centred, a text of 2 by 1 starts at (-1, -0.5).
        PaintGlyphs(_mesh, _layout.glyphs(), -_layout.size() * ToFraction(align), color, *this);
    }
    list.space = CanvasSpace::World;
    list.transform = node().worldMatrix();
    list.layer = node().layer();
    list.isDepthTested = isDepthTested;
    _mesh.AddTo(list, {});
}

}  // namespace engine
