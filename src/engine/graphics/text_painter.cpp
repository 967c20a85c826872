/*
 * Turns laid-out glyphs into textured rectangles on a canvas mesh, in up to three coats: shadow,
 * outline, then the text itself. A glyph's distance field comes from one shared atlas, which
 * rasterises and packs it when it is first asked for and keeps it from then on. The coats sample
 * the same field and differ in offset, colour and the field value at which the shape ends, so
 * outlines and shadows take no atlas space of their own.
 */
#include "engine/graphics/text_painter.h"

#include <algorithm>
#include <deque>
#include <map>

#include "engine/core/global.h"
#include "engine/graphics/canvas_mesh.h"
#include "engine/graphics/font.h"
#include "engine/graphics/texture.h"

namespace engine {
namespace {

constexpr float kGlyphEdge = 0.5f;
constexpr float kThickestOutlineEdge = 0.1f;
constexpr float kShadowSoftness = 0.15f;
// The field spans 0 to 1 over twice its reach, so this turns a distance in ems into a change of
// field value.
constexpr float kFieldValuesPerEm = Font::kFieldTexelsPerEm / (2.0f * Font::kFieldReach);

/// The distance fields of all glyphs painted so far, on shelves in a growing pile of pages.
class GlyphAtlas {
public:
    struct Entry {
        const Texture* page = nullptr;  ///< Null for a blank.
        Rect uv;
        Rect ems;  ///< From the pen.
    };

    const Entry& Find(const Font& font, std::uint32_t glyph) {
        // Blanks are stored too, so they are not rasterised again. Map nodes stay put, which keeps
        // the returned reference valid as glyphs are added.
        const auto [place, isNew] = _entries.try_emplace({Handle(&font).key(), glyph});
        if (isNew) place->second = Pack(font.Rasterise(glyph));
        return place->second;
    }

private:
    static constexpr int kPageSide = 512;

    Entry Pack(const Font::DistanceField& field) {
        if (field.texels.empty() || std::max(field.width, field.height) > kPageSide) return {};
        // The move to the next shelf comes before the page test because it changes `_next.y`.
        // After a 40 by 50 glyph at (0, 0), `_next.x` is 41 and `_shelfTop` is 51, so a glyph too
        // wide for the rest of the row goes to (0, 51).
        if (_next.x + field.width > kPageSide) _next = {0, _shelfTop};
        if (_pages.empty() || _next.y + field.height > kPageSide) {
            _pages.emplace_back(kPageSide, kPageSide);
            _next = {};
            _shelfTop = 0;
        }
        Texture& page = _pages.back();
        page.SetAlpha(_next.x, _next.y, field.width, field.height, field.texels);

        const Vec2 corner = _next;
        const Vec2 size(field.width, field.height);
        _next.x += field.width + 1;
        _shelfTop = std::max(_shelfTop, _next.y + field.height + 1);
        return {&page, Scaled(corner, size, 1.0f / kPageSide),
                Scaled(field.origin, size, 1.0f / Font::kFieldTexelsPerEm)};
    }

    static Rect Scaled(Vec2 corner, Vec2 size, float scale) {
        return Rect::FromCorners(corner * scale, (corner + size) * scale);
    }

    std::map<std::pair<std::uint64_t, std::uint32_t>, Entry> _entries;
    // Entries point at pages, and a deque does not move its elements when it grows at the end.
    std::deque<Texture> _pages;
    glm::ivec2 _next;
    int _shelfTop = 0;
};

Global<GlyphAtlas> atlas;

/// One pass over all the glyphs, so that no outline covers a neighbour.
struct Coat {
    Vec2 origin;
    Color color;
    float thickness = 0.0f;
    float softness = 0.0f;
    bool takesTagColors = false;
};

void Paint(CanvasMesh& mesh, std::span<const TextLayout::Glyph> glyphs, const Coat& coat) {
    for (const TextLayout::Glyph& glyph : glyphs) {
        if (glyph.advance == 0.0f && glyph.id == 0) continue;  // A line break, for which fonts have no glyph.
        const GlyphAtlas::Entry& entry = atlas->Find(*glyph.font, glyph.id);
        if (!entry.page || !(glyph.size > 0.0f)) continue;
        const float edge = kGlyphEdge - coat.thickness / glyph.size * kFieldValuesPerEm;
        // A lower edge means a wider shape. The floor leaves room for half the soft rim: with a
        // softness of 0.15 the edge stops at 0.1 + 0.075 = 0.175, however thick the outline.
        mesh.SetPaint(entry.page, std::max(edge, kThickestOutlineEdge + coat.softness / 2.0f), coat.softness);

        const Vec2 pen = coat.origin + glyph.position;
        const bool isTagged = coat.takesTagColors && glyph.hasOwnColor;
        mesh.AddRect(Rect::FromCorners(pen + entry.ems.min() * glyph.size, pen + entry.ems.max() * glyph.size),
                     entry.uv, isTagged ? glyph.color.WithAlpha(glyph.color.a * coat.color.a) : coat.color);
    }
}

}  // namespace

void PaintGlyphs(CanvasMesh& mesh, std::span<const TextLayout::Glyph> glyphs, Vec2 origin, Color color,
                 const TextEffects& effects) {
    const Color fade = Color().WithAlpha(color.a);
    // Later coats cover earlier ones. The shadow takes the outline's thickness, so it is the
    // shadow of the outlined shape.
    if (effects.shadow != Vec2()) {
        Paint(mesh, glyphs, {origin + effects.shadow, effects.shadowColor * fade, effects.outline, kShadowSoftness});
    }
    if (effects.outline > 0.0f) Paint(mesh, glyphs, {origin, effects.outlineColor * fade, effects.outline});
    Paint(mesh, glyphs, {.origin = origin, .color = color, .takesTagColors = true});
}

}  // namespace engine
