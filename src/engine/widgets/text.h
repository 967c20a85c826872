#pragma once

#include <string>

#include "engine/graphics/text_painter.h"
#include "engine/widgets/graphic.h"

namespace engine {

/// A label. Nothing is shaped until it is drawn or measured, and then only once for each change.
class Text : public Graphic, public TextStyle, public TextEffects {
public:
    Text() { catchesPointers = false; }

    const std::string& text() const { return _text; }
    /// Costs one comparison when it is the same, so it may be called in every frame.
    void setText(std::string_view text);

    /// The lines and glyphs as they are shown, from the bottom left of the widget's rectangle.
    const TextLayout& layout();
    /// How many characters of `sample`, from its start, this label would have room for.
    int CountVisibleCharacters(std::string_view sample) const;

    float Measure(int axis) override;

private:
    ENGINE_FRIEND(Text);

    bool TakeChanges() override;
    void Build(CanvasMesh& mesh, const Rect& rect) override;

    std::string _text;
    TextLayout _layout;
    std::optional<std::pair<TextStyle, Vec2>> _laidOut;
    std::optional<TextEffects> _built;
};

/// A symbol of the icon font, as large as fits its rectangle.
class Icon : public Graphic, public TextEffects {
public:
    std::string name;  ///< The glyph's name in the font: "close", "sword", "arrow-left".

    Icon() { catchesPointers = false; }

private:
    bool TakeChanges() override { return Track(_built, std::tie(name, static_cast<const TextEffects&>(*this))); }
    void Build(CanvasMesh& mesh, const Rect& rect) override;

    std::tuple<std::string, TextEffects> _built;
};

}  // namespace engine
