#pragma once

#include <span>

#include "engine/graphics/text_layout.h"

namespace engine {

class CanvasMesh;

/// What keeps a text legible on any background. Both fade with the text's own alpha.
struct TextEffects {
    float outline = 0.0f;  ///< Its thickness, in the units of the text's size; at most an eighth of that shows.
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.85f};
    Vec2 shadow;  ///< Its offset; zero for none.
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.55f};

    bool operator==(const TextEffects&) const = default;
};

/// Adds the glyphs as distance fields, which stay sharp at any scale. Each is rasterised the first time it is painted.
void PaintGlyphs(CanvasMesh& mesh, std::span<const TextLayout::Glyph> glyphs, Vec2 origin, Color color,
                 const TextEffects& effects);

/// Registers the fields of a class that derives from `TextEffects`, or from `TextStyle`.
void DescribeTextEffects(auto& type) {
    type.Field("outline", &TextEffects::outline);
    type.Field("outlineColor", &TextEffects::outlineColor);
    type.Field("shadow", &TextEffects::shadow);
    type.Field("shadowColor", &TextEffects::shadowColor);
}

void DescribeTextStyle(auto& type) {
    type.Field("font", &TextStyle::font);
    type.Field("size", &TextStyle::size);
    type.Field("align", &TextStyle::align);
    type.Field("overflow", &TextStyle::overflow);
    type.Field("wrap", &TextStyle::wrap);
    type.Field("richText", &TextStyle::richText);
    type.Field("lineHeight", &TextStyle::lineHeight);
    type.Field("letterSpacing", &TextStyle::letterSpacing);
}

}  // namespace engine
