/*
 * Shapes and paints labels and icon symbols. A label keeps the inputs of its last arrangement and
 * of its last build: a change of text, style or box arranges it again and forces a rebuild, while
 * a change of effects alone only rebuilds. Measuring goes through a shared scratch layout and
 * leaves the shown one alone.
 */
#include "engine/widgets/text.h"

#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/graphics/font.h"

namespace engine {
namespace {

Global<TextLayout> trialLayout;

}  // namespace

ENGINE_TYPE(Text, Graphic) {
    type.Field("text", &Text::_text, [](Text& label, const std::string& text) { label.setText(text); });
    DescribeTextStyle(type);
    DescribeTextEffects(type);
}

ENGINE_TYPE(Icon, Graphic) {
    type.Field("name", &Icon::name);
    DescribeTextEffects(type);
    type.AfterRead([](Icon& icon) {
        if (icon.name.empty() || Font::Icons().FindGlyph(icon.name)) return;
        throw DataError("the icon font has no \"" + icon.name + '"');
    });
}

void Text::setText(std::string_view text) {
    if (!Track(_text, text)) return;
    // The text is not part of the key that layout() compares, so the key has to go.
    _laidOut.reset();
    if (isActiveAndEnabled() && widget().fit != Fit::None) widget().InvalidateLayout();
}

const TextLayout& Text::layout() {
    const Vec2 box = widget().rect().size();
    if (Track(_laidOut, std::pair<TextStyle, Vec2>(*this, box))) {
        _layout.Arrange(_text, *this, box);
        // New glyphs must be painted even if the effects are the same.
        _built.reset();
    }
    return _layout;
}

int Text::CountVisibleCharacters(std::string_view sample) const {
    trialLayout->Arrange(sample, *this, widget().rect().size());
    // The layout counts bytes, and one character may take several: "é" is two.
    return utf8::CountCharacters(sample.substr(0, trialLayout->fittingBytes()));
}

float Text::Measure(int axis) {
    trialLayout->Arrange(_text, *this, {axis == 1 && wrap ? widget().rect().width : kInfinity, kInfinity});
    return trialLayout->size()[axis];
}

bool Text::TakeChanges() {
    // Comes first, since it may reset _built.
    layout();
    return Track(_built, static_cast<const TextEffects&>(*this));
}

void Text::Build(CanvasMesh& mesh, const Rect& rect) { PaintGlyphs(mesh, _layout.glyphs(), rect.min(), color, *this); }

void Icon::Build(CanvasMesh& mesh, const Rect& rect) {
    const Font& font = Font::Icons();
    const std::optional<std::uint32_t> id = font.FindGlyph(name);
    if (!id) return;
    // A rectangle of 40 by 24 gives a glyph of size 24.
    const float em = std::min(rect.width, rect.height);
    const TextLayout::Glyph glyph{.font = &font, .id = *id, .size = em, .advance = em};
    PaintGlyphs(mesh, {&glyph, 1}, rect.center() - Vec2(0.5f, font.middle()) * em, color, *this);
}

}  // namespace engine
