/*
 * Turns a text into placed glyphs in steps that share `_glyphs`, `_lines` and `_size`. `Shape`
 * reads the tags and makes the glyphs, `BreakLines` groups them, and shrinking or truncating
 * changes the glyphs and breaks the lines again. `Place` comes last and runs once, because it adds
 * the pen to the offsets that shaping left in each position.
 */
#include "engine/graphics/text_layout.h"

#include <algorithm>

#include "engine/core/global.h"
#include "engine/core/text.h"
#include "engine/graphics/font.h"

namespace engine {
namespace {

/// So that a text always fits the box that was sized for it, whatever the rounding on the way.
constexpr float kSlack = 0.01f;
constexpr float kSmallestShrink = 0.5f;
constexpr float kShrinkStep = 0.95f;

// Scratch space for one run at a time, kept between calls to reuse its memory.
Global<std::vector<Font::ShapedGlyph>> shapedRun;

/// The tags that are open at some place in a text.
struct Markup {
    std::vector<Color> colors;
    std::vector<float> sizes;
    int boldDepth = 0;

    /// Takes in the tag with which `text` starts and answers its length, or 0 if that is none that it knows.
    std::size_t Read(std::string_view text) {
        // Another `<` before the `>` means that this one is plain text: in `< b <b>` only the
        // second opens a tag.
        const std::size_t end = text.find_first_of("<>", 1);
        return end != text.npos && text[end] == '>' && Apply(text.substr(1, end - 1)) ? end + 1 : 0;
    }

    bool Apply(std::string_view tag) {
        if (tag == "b") return ++boldDepth, true;
        // The old depth is the answer, so a closing tag counts only if one is open; otherwise it
        // is shown as text.
        if (tag == "/b") return boldDepth > 0 && boldDepth--;
        if (tag == "/color") return Pop(colors);
        if (tag == "/size") return Pop(sizes);
        // Without a `=`, `npos + 1` wraps to 0 and the value is the whole tag, which neither test
        // below accepts.
        const std::string_view value = tag.substr(tag.find('=') + 1);
        if (tag.starts_with("color=")) return Push(colors, Color::FromHex(value));
        return tag.starts_with("size=") && Push(sizes, text::ParseFloat(value));
    }

    template <class T>
    static bool Push(std::vector<T>& stack, std::optional<T> value) {
        if (value) stack.push_back(*value);
        return value.has_value();
    }

    static bool Pop(auto& stack) {
        if (stack.empty()) return false;
        stack.pop_back();
        return true;
    }
};

// Unsigned, or else the bytes of characters beyond ASCII could be negative and pass for blanks.
bool IsBlank(char character) { return static_cast<unsigned char>(character) <= ' '; }

const Font& FontOf(const TextStyle& style) { return style.font ? *style.font : Font::Standard(); }

}  // namespace

void TextLayout::Arrange(std::string_view text, const TextStyle& style, Vec2 box) {
    Shape(text, style);
    BreakLines(text, style, box.x);
    if (style.overflow == TextOverflow::Shrink) ShrinkToFit(text, style, box);

    const auto fitting = static_cast<std::size_t>(CountFittingGlyphs(style, box));
    // Taken before any glyphs are cut, while the first one left out can still tell its byte.
    _fittingBytes = fitting < _glyphs.size() ? _glyphs[fitting].byte : static_cast<int>(text.size());
    if (style.overflow == TextOverflow::Truncate && fitting < _glyphs.size()) {
        _glyphs.resize(fitting);
        // The old lines still count the glyphs that were cut.
        BreakLines(text, style, box.x);
    }
    Place(style, box);
}

void TextLayout::Shape(std::string_view text, const TextStyle& style) {
    _glyphs.clear();
    const Font& regular = FontOf(style);
    Markup markup;
    for (std::size_t start = 0; start < text.size();) {
        if (const std::size_t tag = style.richText && text[start] == '<' ? markup.Read(text.substr(start)) : 0) {
            start += tag;
            continue;
        }
        // The search starts one further on, so a `<` that opened no tag becomes text and the loop
        // moves ahead. `a<b>c` gives the runs `a` and, in bold, `c`.
        const std::size_t end = std::min(style.richText ? text.find('<', start + 1) : text.npos, text.size());
        Glyph glyph{.font = markup.boldDepth > 0 && regular.bold ? regular.bold.get() : &regular,
                    .size = markup.sizes.empty() ? style.size : markup.sizes.back(),
                    .color = markup.colors.empty() ? Color() : markup.colors.back(),
                    .hasOwnColor = !markup.colors.empty()};
        shapedRun->clear();
        glyph.font->Shape(text.substr(start, end - start), *shapedRun);
        for (const Font::ShapedGlyph& shaped : *shapedRun) {
            glyph.id = shaped.id;
            glyph.byte = static_cast<int>(start) + shaped.byte;
            glyph.position = shaped.offset * glyph.size;
            // Line breaks and tabs take no width but keep their glyph, since `BreakLines` finds a
            // `\n` through it.
            const bool isControl = IsBlank(text[glyph.byte]) && text[glyph.byte] != ' ';
            glyph.advance = isControl ? 0.0f : (shaped.advance + style.letterSpacing) * glyph.size;
            _glyphs.push_back(glyph);
        }
        start = end;
    }
}

void TextLayout::BreakLines(std::string_view text, const TextStyle& style, float width) {
    _lines.clear();
    _size = {};
    const int count = static_cast<int>(_glyphs.size());
    for (int first = 0; first < count; first = _lines.back().endGlyph) {
        Line line{.byte = first == 0 ? 0 : _glyphs[first].byte, .firstGlyph = first, .endGlyph = first};
        // The line as it stood after its last blank, to fall back on when the next word does not
        // fit.
        Line upToBlank = line;
        for (float pen = 0.0f; line.endGlyph < count;) {
            const Glyph& glyph = _glyphs[line.endGlyph];
            const char character = text[glyph.byte];
            pen += glyph.advance;
            // Blanks may hang over the edge, and a line takes at least one glyph, so the outer
            // loop always advances. With advances of 10 and a width of 35, `ab cd` passes the edge
            // at `c` (40) and falls back to `ab ` with a width of 20.
            if (style.wrap && !IsBlank(character) && pen > width + kSlack && line.endGlyph > first) {
                if (upToBlank.width > 0.0f) line = upToBlank;  // Otherwise the word itself has to break.
                break;
            }
            ++line.endGlyph;
            line.em = std::max(line.em, glyph.size);
            // The break belongs to the line it ends, so one at the end of the text adds no empty
            // line.
            if (character == '\n') break;
            if (IsBlank(character)) {
                upToBlank = line;
            } else {
                line.width = pen;
            }
        }
        _lines.push_back(line);
        _size = {std::max(_size.x, line.width), _size.y + line.em * style.lineHeight};
    }
}

void TextLayout::ShrinkToFit(std::string_view text, const TextStyle& style, Vec2 box) {
    for (float scale = 1.0f; scale > kSmallestShrink + kSlack;) {
        const bool isTooWide = _size.x > box.x + kSlack;
        if (!isTooWide && (_lines.size() <= 1 || _size.y <= box.y + kSlack)) return;
        // Too wide, the ratio is known: 200 in a box of 150 takes 0.75 at once. Too high, it goes
        // in small steps, since wrapping changes with the size. The second bound keeps the total
        // from passing below half.
        const float step = std::max(isTooWide ? box.x / _size.x : kShrinkStep, kSmallestShrink / scale);
        for (Glyph& glyph : _glyphs) {
            glyph.position *= step;
            glyph.size *= step;
            glyph.advance *= step;
        }
        scale *= step;
        BreakLines(text, style, box.x);
    }
}

int TextLayout::CountFittingGlyphs(const TextStyle& style, Vec2 box) const {
    float height = 0.0f;
    for (const Line& line : _lines) {
        height += line.em * style.lineHeight;
        // The first line stays however low the box is. The first glyph that does not fit ends the
        // count, even if later lines would fit.
        if (line.firstGlyph > 0 && height > box.y + kSlack) return line.firstGlyph;
        if (line.width <= box.x + kSlack) continue;
        float pen = 0.0f;
        for (int index = line.firstGlyph; index < line.endGlyph; ++index) {
            if ((pen += _glyphs[index].advance) > box.x + kSlack) return index;
        }
    }
    return static_cast<int>(_glyphs.size());
}

void TextLayout::Place(const TextStyle& style, Vec2 box) {
    // An infinite side gives way to the text's own size, which leaves nothing to align and keeps
    // infinity out of the positions.
    const Vec2 room(std::isfinite(box.x) ? box.x : _size.x, std::isfinite(box.y) ? box.y : _size.y);
    const Vec2 align = ToFraction(style.align);
    // From a line's top down to its baseline, in ems. A line height of 1.2 and capitals of 0.7
    // give 0.95, with 0.25 free above and below the capitals.
    const float ascent = (style.lineHeight + FontOf(style).capHeight()) / 2.0f;
    // A text 48 high, centred in a box of 100, has its top at 48 + 52 / 2 = 74.
    float top = _size.y + (room.y - _size.y) * align.y;
    for (const Line& line : _lines) {
        Vec2 pen((room.x - line.width) * align.x, top - ascent * line.em);
        for (int index = line.firstGlyph; index < line.endGlyph; ++index) {
            _glyphs[index].position += pen;
            pen.x += _glyphs[index].advance;
        }
        top -= line.em * style.lineHeight;
    }
}

int utf8::CountCharacters(std::string_view text) {
    return static_cast<int>(text.size()) - static_cast<int>(std::ranges::count_if(text, IsContinuation));
}

std::string_view utf8::Prefix(std::string_view text, int count) {
    // Only a byte that starts a character counts down, so the cut never splits one: one character
    // of `éa` is two bytes.
    const auto end = std::ranges::find_if(text, [&](char byte) { return !IsContinuation(byte) && count-- <= 0; });
    return {text.begin(), end};
}

}  // namespace engine
