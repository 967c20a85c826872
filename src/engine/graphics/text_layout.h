#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/enum.h"
#include "engine/core/maths.h"
#include "engine/core/ref.h"

namespace engine {

class Font;

enum class Alignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
ENGINE_ENUM(Alignment, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight)

/// From (0, 0) at the bottom left to (1, 1) at the top right.
constexpr Vec2 ToFraction(Alignment alignment) {
    const int index = static_cast<int>(alignment);
    return {static_cast<float>(index % 3) / 2.0f, 1.0f - static_cast<float>(index / 3) / 2.0f};
}

/// What becomes of a text that is too large for its box.
enum class TextOverflow {
    Shrink,  ///< It gets smaller, down to half its size.
    Spill,
    Truncate,  ///< The characters that do not fit are left out.
};
ENGINE_ENUM(TextOverflow, Shrink, Spill, Truncate)

/// All that decides where a text's glyphs go.
struct TextStyle {
    Ref<Font> font;      ///< Without one, `Font::Standard()`.
    float size = 24.0f;  ///< Of an em.
    Alignment align = Alignment::Center;
    TextOverflow overflow = TextOverflow::Shrink;
    bool wrap = false;
    /// Reads `<color=#rrggbb>`, `<size=30>` and `<b>`. Leave it off for anything that a player wrote.
    bool richText = false;
    float lineHeight = 1.2f;     ///< Ems.
    float letterSpacing = 0.0f;  ///< Ems.

    bool operator==(const TextStyle&) const = default;
};

/// A text broken into lines and placed in a box, whose bottom left corner is the origin. Capitals are centred in their
/// line, and the first line is never too high for its box.
class TextLayout {
public:
    struct Glyph {
        const Font* font = nullptr;
        std::uint32_t id = 0;
        int byte = 0;   ///< Where its character starts in the text.
        Vec2 position;  ///< Of the pen, on the baseline.
        float size = 0.0f;
        float advance = 0.0f;
        Color color;  ///< From a tag; white otherwise.
        bool hasOwnColor = false;
    };

    struct Line {
        int byte = 0;
        int firstGlyph = 0;
        int endGlyph = 0;
        float width = 0.0f;  ///< Without trailing blanks.
        float em = 0.0f;     ///< The largest size in it.
    };

    /// Reuses its memory. Give an infinite width or height to measure.
    void Arrange(std::string_view text, const TextStyle& style, Vec2 box);

    std::span<const Glyph> glyphs() const { return _glyphs; }
    std::span<const Line> lines() const { return _lines; }
    Vec2 size() const { return _size; }
    /// How much of the text lies within the box, from its start.
    int fittingBytes() const { return _fittingBytes; }

private:
    void Shape(std::string_view text, const TextStyle& style);
    void BreakLines(std::string_view text, const TextStyle& style, float width);
    void ShrinkToFit(std::string_view text, const TextStyle& style, Vec2 box);
    int CountFittingGlyphs(const TextStyle& style, Vec2 box) const;
    void Place(const TextStyle& style, Vec2 box);

    std::vector<Glyph> _glyphs;
    std::vector<Line> _lines;
    Vec2 _size;
    int _fittingBytes = 0;
};

namespace utf8 {
constexpr bool IsContinuation(char byte) { return (byte & 0xC0) == 0x80; }
int CountCharacters(std::string_view text);
/// The first `count` characters.
std::string_view Prefix(std::string_view text, int count);
}  // namespace utf8

}  // namespace engine
