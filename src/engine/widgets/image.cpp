/*
 * Turns an image's style into triangles, as a nine-sliced sprite or as a panel made of nested
 * loops, and tiles raw textures. For a partial fill, the complete shape goes into a shared scratch
 * mesh and only the cut part reaches the real one; the slant comes last. Change tracking stores
 * the corner segments that the panel is then built with, so it has to run before the build. The
 * scratch buffers still hold the previous build's data, so they are cleared before use, and one
 * build must not start inside another.
 */
#include "engine/widgets/image.h"

#include <algorithm>

#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/graphics/texture.h"
#include "engine/widgets/canvas.h"

namespace engine {
namespace {

using Vertex = CanvasMesh::Vertex;

constexpr int kMaxCornerSegments = 16;
constexpr float kMaxRepeats = 64.0f;

/// Kept from build to build, so that a meter that moves in every frame allocates nothing.
struct Scratch {
    CanvasMesh whole;
    CanvasMesh half;
    std::vector<Vertex> outer;
    std::vector<Vertex> inner;
};

Global<Scratch> scratch;

Color Shade(const ImageStyle& style, Color color, const Rect& rect, Vec2 point) {
    const Vec2 direction = style.gradientDirection;
    const float reach = std::abs(direction.x) + std::abs(direction.y);
    if (style.gradient == Color() || reach == 0.0f) return color;
    // The offset from the centre runs from -0.5 to 0.5 on each axis, so dividing by the reach
    // takes the weight from 0 to 1 across the rectangle, however long the direction is. For (0,
    // -1), the top edge gets weight 0 and the bottom edge weight 1.
    return Lerp(color, color * style.gradient, 0.5f + Dot((point - rect.center()) / rect.size(), direction) / reach);
}

float CornerRadius(const ImageStyle& style, const Rect& rect) {
    const float halfSide = std::min(rect.width, rect.height) / 2.0f;
    return style.round ? halfSide : Clamp(style.cornerRadius, 0.0f, halfSide);
}

/// Builds a panel from loops that run round it, from the outside in.
class PanelBuilder {
public:
    PanelBuilder(CanvasMesh& mesh, const ImageStyle& style, const Rect& rect, int segments)
        : _mesh(mesh),
          _style(style),
          _rect(rect),
          _halfSide(std::min(rect.width, rect.height) / 2.0f),
          _radius(CornerRadius(style, rect)),
          _segments(segments) {}

    void Build(Color color) {
        const float blur = _style.blur / 2.0f;
        const bool hasOwnRim = _style.outline > 0.0f && !_style.hollow;
        const Color rim = hasOwnRim ? _style.outlineColor * Color().WithAlpha(color.a) : color;
        _outer.clear();
        // With a blur of 2 and an outline of 4, the loops lie at -1, 1, 3 and 5: a fade in, the
        // solid rim, and a fade into the fill. Without a blur, the two loops of an edge share
        // their positions, and only the fringe keeps them apart.
        Step(-blur, kOutwards, rim.WithAlpha(0.0f), !hasOwnRim);
        Step(blur, kInwards, rim, !hasOwnRim);
        if (_style.outline > 0.0f) {
            // With an outline thinner than the blur, this loop would fall outside the previous
            // one, hence the lower bound.
            Step(std::max(_style.outline - blur, blur), kOutwards, rim, !hasOwnRim);
            Step(_style.outline + blur, kInwards, _style.hollow ? color.WithAlpha(0.0f) : color, true);
        }
        if (!_style.hollow) _mesh.AddFan(_outer);
    }

private:
    // An edge fades over one pixel: half on either side of where it lies.
    static constexpr float kOutwards = 0.5f;
    static constexpr float kInwards = -0.5f;

    /// Joins the previous loop to one that lies `inset` inside the edge.
    void Step(float inset, float fringe, Color color, bool isShaded) {
        inset = std::min(inset, _halfSide);
        const float radius = _segments > 0 ? std::max(_radius - inset, 0.0f) : 0.0f;
        // Where the corner's arc has its centre, seen from the middle. In a panel of 100 by 40
        // with radius 10, an inset of 4 leaves radius 6 and the centre at (40, 10), as without an
        // inset, so the corners stay concentric.
        const Vec2 core = _rect.size() * 0.5f - inset - radius;
        _inner.clear();
        Vec2 axis(1.0f, 0.0f);
        for (int corner = 0; corner < 4; ++corner) {
            const Vec2 nextAxis(-axis.y, axis.x);
            for (int segment = 0; segment <= _segments; ++segment) {
                const float angle =
                    kPi / 2.0f * static_cast<float>(segment) / static_cast<float>(std::max(_segments, 1));
                const Vec2 normal =
                    _segments > 0 ? axis * std::cos(angle) + nextAxis * std::sin(angle) : axis + nextAxis;
                const Vec2 position = _rect.center() + (axis + nextAxis) * core + normal * radius;
                // Every loop gets four times `_segments + 1` vertices, even where the radius has
                // shrunk to 0, so that neighbouring loops match one to one.
                _inner.push_back(
                    {position, isShaded ? Shade(_style, color, _rect, position) : color, {}, normal * fringe});
            }
            axis = nextAxis;
        }
        if (!_outer.empty()) _mesh.AddBand(_outer, _inner);
        std::swap(_outer, _inner);
    }

    CanvasMesh& _mesh;
    const ImageStyle& _style;
    Rect _rect;
    float _halfSide;
    float _radius;
    int _segments;
    std::vector<Vertex>& _outer = scratch->outer;
    std::vector<Vertex>& _inner = scratch->inner;
};

Rect KeepAspect(const Rect& rect, Vec2 size) {
    const Vec2 reach = size * std::min(rect.width / size.x, rect.height / size.y) * 0.5f;
    return Rect::FromCorners(rect.center() - reach, rect.center() + reach);
}

void AddSprite(CanvasMesh& mesh, const ImageStyle& style, const Rect& rect, Color color) {
    const Sprite& sprite = *style.sprite;
    const Vec2 low(sprite.border.x, sprite.border.y);
    const Vec2 high(sprite.border.z, sprite.border.w);
    // In a rectangle too small for them, the borders shrink.
    const Vec2 scale = glm::min(rect.size() / glm::max(low + high, 1.0f), style.borderScale);
    const Vec2 texel = sprite.uv.size() / sprite.size();
    // The cuts shrink with the borders, but the texture lines do not. Borders of 20 and 20 pixels
    // in a width of 30 get a scale of 0.75 and become 15 each; the middle is then empty and is
    // skipped.
    const std::array cuts{rect.min(), rect.min() + low * scale, rect.max() - high * scale, rect.max()};
    const std::array uvs{sprite.uv.min(), sprite.uv.min() + low * texel, sprite.uv.max() - high * texel,
                         sprite.uv.max()};

    mesh.SetPaint(sprite.texture.get());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const auto cellOf = [&](const std::array<Vec2, 4>& lines) {
                return Rect::FromCorners({lines[x].x, lines[y].y}, {lines[x + 1].x, lines[y + 1].y});
            };
            if (!cellOf(cuts).isEmpty()) mesh.AddRect(cellOf(cuts), cellOf(uvs), color);
        }
    }
    for (Vertex& vertex : mesh.vertices()) vertex.color = Shade(style, color, rect, vertex.position);
}

void AddFilledPart(CanvasMesh& mesh, const CanvasMesh& whole, const ImageStyle& style, const Rect& rect) {
    const Vec2 center = rect.center();
    // Relies on the four straight ways coming first in the enum, in the order of the table.
    if (style.fill < FillDirection::Clockwise) {
        constexpr Vec2 kDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        const Vec2 direction = kDirections[static_cast<int>(style.fill)];
        // Filling to the right by 0.25 at a width of 100 puts the cut 25 left of the centre, and
        // the quarter behind it stays.
        return mesh.AddCut(whole, center + direction * rect.size() * (style.fillAmount - 0.5f), direction);
    }

    // A hand sweeps one half of the dial and then the other.
    const float turn = style.fill == FillDirection::Clockwise ? 1.0f : -1.0f;
    const float angle = 2.0f * kPi * style.fillAmount;
    const bool isInSecondHalf = style.fillAmount > 0.5f;
    // A single straight cut cannot bound a sector, so each half is handled alone. Clockwise at
    // 0.75, the right half is taken whole, and a hand at nine o'clock leaves the lower part of the
    // left one.
    if (isInSecondHalf) mesh.AddCut(whole, center, {-turn, 0.0f}, false);
    CanvasMesh& half = scratch->half;
    half.Clear();
    half.AddCut(whole, center, {isInSecondHalf ? turn : -turn, 0.0f}, false);
    mesh.AddCut(half, center, {turn * std::cos(angle), -std::sin(angle)});
}

/// Calls `visit` with the start and end of each piece of a range that lies within one repeat of a texture.
void ForEachRepeat(float start, float length, auto visit) {
    const float end = start + std::min(length, kMaxRepeats);
    for (float from = start, to = 0.0f; from < end; from = to) {
        // A start of 0.25 and a length of 2 give the pieces 0.25 to 1, 1 to 2 and 2 to 2.25.
        to = std::min(std::floor(from) + 1.0f, end);
        visit(from, to);
    }
}

}  // namespace

ENGINE_TYPE(Image, Graphic) {
    type.Field("sprite", &Image::sprite);
    type.Field("preserveAspect", &Image::preserveAspect);
    type.Field("borderScale", &Image::borderScale);
    type.Field("cornerRadius", &Image::cornerRadius);
    type.Field("round", &Image::round);
    type.Field("slant", &Image::slant);
    type.Field("outline", &Image::outline);
    type.Field("outlineColor", &Image::outlineColor);
    type.Field("hollow", &Image::hollow);
    type.Field("blur", &Image::blur);
    type.Field("gradient", &Image::gradient);
    type.Field("gradientDirection", &Image::gradientDirection);
    type.Field("fill", &Image::fill);
    type.Field("fillAmount", &Image::fillAmount);
}

ENGINE_TYPE(RawImage, Graphic) {
    type.Field("texture", &RawImage::texture);
    type.Field("uvRect", &RawImage::uvRect);
}

// A corner of so many straight pieces strays from the true curve by a seventh of a pixel at most, at any size.
int Image::CornerSegments() const {
    // A constant for sprites, so that a change of scale alone does not rebuild them. For a panel,
    // a radius of 16 pixels gives 6 pieces, and any above 100 pixels gives 16.
    if (sprite) return 0;
    const float pixels = CornerRadius(*this, widget().rect()) * pixelsPerUnit();
    return std::min(CeilToInt(std::sqrt(std::max(pixels, 0.0f)) * 1.5f), kMaxCornerSegments);
}

bool Image::TakeChanges() {
    // Kept in a variable so that both comparisons run and store their values on every call.
    const bool hasNewStyle = Track(_builtStyle, static_cast<const ImageStyle&>(*this));
    return Track(_builtSegments, CornerSegments()) || hasNewStyle;
}

bool Image::Catches(Vec2 point) const {
    return catchesPointers && RoundedRectContains(widget().rect(), round ? kInfinity : cornerRadius, point);
}

void Image::Build(CanvasMesh& mesh, const Rect& rect) {
    // The negated comparison also turns away a fill amount that is not a number.
    if (rect.isEmpty() || !(fillAmount > 0.0f) || (sprite && !sprite->texture)) return;

    // A panel is built upright and narrower, and leans last, so that a partial fill ends on a slant too.
    const float lean = sprite ? 0.0f : std::tan(slant * kDegToRad);
    // Leaning moves the top and bottom edges by this much in opposite directions. At 45 degrees, a
    // panel of 200 by 40 is built 160 wide and spans 200 again once it leans.
    const float inset = std::min(std::abs(lean) * rect.height, rect.width * 0.9f) / 2.0f;
    const Rect upright =
        sprite && preserveAspect ? KeepAspect(rect, sprite->size()) : Insets{inset, 0.0f, inset, 0.0f}.Shrink(rect);

    const bool isPartial = fillAmount < 1.0f;
    CanvasMesh& whole = isPartial ? scratch->whole : mesh;
    whole.Clear();
    if (sprite) {
        AddSprite(whole, *this, upright, color);
    } else {
        PanelBuilder(whole, *this, upright, _builtSegments).Build(color);
    }
    if (isPartial) AddFilledPart(mesh, whole, *this, upright);
    for (Vertex& vertex : mesh.vertices()) {
        vertex.position.x += lean * (vertex.position.y - rect.center().y);
        // The fringe is an offset and not a point, so it leans without reference to the centre.
        vertex.fringe.x += lean * vertex.fringe.y;
    }
}

void RawImage::Build(CanvasMesh& mesh, const Rect& rect) {
    mesh.SetPaint(texture.get());
    // An empty range has to leave here, since `toLocal` divides by its size.
    if (!texture || uvRect.isEmpty()) return mesh.AddRect(rect, uvRect, color);

    // The display packs textures side by side, so they cannot repeat by themselves.
    const Vec2 start = glm::fract(uvRect.min());
    const auto toLocal = [&](Vec2 uv) { return rect.min() + (uv - start) / uvRect.size() * rect.size(); };
    ForEachRepeat(start.y, uvRect.height, [&](float bottom, float top) {
        ForEachRepeat(start.x, uvRect.width, [&](float left, float right) {
            const Vec2 min(left, bottom);
            const Vec2 max(right, top);
            // Both corners lose the whole part of the lower one, so a piece from 1 to 2 reads the
            // texture from 0 to 1. The upper corner's own fraction would be 0.
            mesh.AddRect(Rect::FromCorners(toLocal(min), toLocal(max)),
                         Rect::FromCorners(min - glm::floor(min), max - glm::floor(min)), color);
        });
    });
}

}  // namespace engine
