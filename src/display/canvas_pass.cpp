/*
 * Turns canvas draw lists into batches of triangles and draws them with few changes of program and
 * texture. Adding a list moves its pieces to clip space, measures them on the screen, picks
 * textures of a fitting resolution and joins a piece to the last batch if texture and masking
 * agree. Vertices, indices and batches pile up until a flush uploads them together, draws them in
 * the order they came and empties them. So lists must be added back to front, with a flush between
 * those that differ in depth testing.
 */
#include "display/canvas_pass.h"

#include <algorithm>

#include "display/shaders.h"
#include "display/texture_store.h"
#include "engine/graphics/texture.h"

namespace display {
namespace {

using namespace engine;

// Stands in for a missing clip or shape: it reaches from -100,000 to 100,000 on both axes.
constexpr Rect kEverywhere{-1e5f, -1e5f, 2e5f, 2e5f};
constexpr float kWidestSvg = 8192.0f;
/// A plain piece of more pixels than this is worth a draw call of its own, which reads no texture.
constexpr float kLargeArea = 60'000.0f;

// Centre and half size: a rect from (0, 0) to (4, 2) becomes (2, 1, 2, 1).
Vec4 AsBox(const Rect& rect) { return {rect.center(), rect.size() / 2.0f}; }

// `share` is in fractions of `outer`: if that runs from 0.5 to 0.75, a share from 0 to 0.5 gives
// 0.5 to 0.625.
Rect Within(const Rect& outer, const Rect& share) {
    return Rect::FromCorners(outer.min() + share.min() * outer.size(), outer.min() + share.max() * outer.size());
}

// Touching edges count as enclosed, and `slack` lets `inner` stick out by that much on each side.
bool Encloses(const Rect& outer, const Rect& inner, float slack = 0.0f) {
    return glm::all(glm::lessThanEqual(Vec4(outer.min(), inner.max()), Vec4(inner.min(), outer.max()) + slack));
}

}  // namespace

// The attribute list has to change along with `Vertex`: offsets are taken from it, but component
// counts and types are written by hand.
CanvasPass::CanvasPass(TextureStore& textures, FrameStatistics& statistics)
    : _textures(textures),
      _plain(shaders::kCanvas, "#define PLAIN"),
      _textured(shaders::kCanvas),
      _masked{gl::Program(shaders::kCanvas, "#define MASKED"),
              gl::Program(shaders::kCanvas, "#define MASKED\n#define SHAPED"),
              gl::Program(shaders::kCanvas, "#define MASKED\n#define SHIFTED"),
              gl::Program(shaders::kCanvas, "#define MASKED\n#define SHAPED\n#define SHIFTED")},
      _geometry(sizeof(Vertex),
                {{4, GL_FLOAT, offsetof(Vertex, position)},
                 {2, GL_FLOAT, offsetof(Vertex, place)},
                 {2, GL_FLOAT, offsetof(Vertex, uv)},
                 {4, GL_UNSIGNED_BYTE, offsetof(Vertex, color)},
                 {2, GL_FLOAT, offsetof(Vertex, edge)}},
                statistics) {}

CanvasPass::Footprint CanvasPass::Measure(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                                          Vec2 viewportSize) {
    // Starting inside out lets the first vertex set both ends. x and y hold the place, z and w the
    // uv.
    Vec4 low(kInfinity);
    Vec4 high(-kInfinity);
    for (const Vertex& vertex : vertices) {
        low = glm::min(low, Vec4(vertex.place, vertex.uv));
        high = glm::max(high, Vec4(vertex.place, vertex.uv));
    }
    Footprint footprint{Rect::FromCorners(low, high), Rect::FromCorners({low.z, low.w}, {high.z, high.w}), {}, 0.0f};

    // Pixels from the middle of the viewport: x = 1 with w = 2 in a viewport 800 wide gives 200.
    // The lower limit on w avoids dividing by zero or a negative number for points at or behind
    // the eye.
    const auto onScreen = [&](const Vertex& at) {
        return Vec2(at.position) / std::max(at.position.w, 0.1f) * viewportSize / 2.0f;
    };
    for (std::size_t first = 0; first + 3 <= indices.size(); first += 3) {
        const Vertex &a = vertices[indices[first]], &b = vertices[indices[first + 1]],
                     &c = vertices[indices[first + 2]];
        const glm::mat2 pixels(onScreen(b) - onScreen(a), onScreen(c) - onScreen(a));
        // A triangle seen edge-on tells nothing about scale, so the next one is tried. If none
        // will do, `pixelsPerUnit` stays 0 and `Add` drops the piece.
        if (std::abs(glm::determinant(pixels)) < 1e-3f) continue;

        footprint.pixelsPerUnit = Length(pixels[0]) / std::max(Distance(a.place, b.place), 1e-6f);
        if (const glm::mat2 uvs(b.uv - a.uv, c.uv - a.uv); std::abs(glm::determinant(uvs)) > 1e-12f) {
            // The columns are the screen steps for one whole u and one whole v: 200 pixels that
            // show u from 0 to 0.5 make 400 pixels per u. If the uvs span no area there is no
            // inverse, and `pixelsPerUv` stays zero.
            const glm::mat2 slope = pixels * glm::inverse(uvs);
            footprint.pixelsPerUv = {Length(slope[0]), Length(slope[1])};
        }
        break;
    }
    return footprint;
}

// Without a texture every uv falls on one point in the atlas's white spot, so plain pieces can
// share a batch with pictures from the atlas.
CanvasPass::Placement CanvasPass::Place(const Texture* texture, Vec2 pixelsPerUv, bool repeats) {
    if (!texture) return {_atlas.texture(), {_atlas.white().center().x, _atlas.white().center().y}};

    // The lesser stretch counts when they are far apart: such a picture is a bar or a frame, with no detail that way.
    const Vec2 widths{pixelsPerUv.x, pixelsPerUv.y * texture->size().x / texture->size().y};
    // Both stretches are put as a width of the whole texture. For one of 100 by 50 at 400 pixels
    // per u and 50 per v they are 400 and 100, and the width asked for is min(400, 300) = 300.
    const int width =
        RoundToInt(std::min({std::max(widths.x, widths.y), 3.0f * std::min(widths.x, widths.y), kWidestSvg}));
    // In the atlas, uvs beyond the unit square would run into neighbouring pictures, so a
    // repeating piece takes a texture of its own.
    if (const auto texels = repeats ? std::nullopt : _atlas.Find(*texture, width)) return {_atlas.texture(), *texels};
    return {_textures.Get(*texture, width), kUnitRect};
}

std::optional<CanvasPass::Masking> CanvasPass::MaskingOf(const CanvasPaint& paint, const Footprint& footprint) {
    // A clip that cuts nothing off is ignored, so that pieces under different clips can still
    // share a batch.
    const bool isCut = paint.clip && !Encloses(*paint.clip, footprint.place);
    if (!isCut && !paint.mask && paint.hsvShift == Vec3()) return std::nullopt;

    // Batches join only if all these fields are equal, so the unused ones get fixed neutral
    // values.
    Masking masking{paint.clip.value_or(kEverywhere), kEverywhere,    0.0f,
                    Place(nullptr, {}, false),        paint.hsvShift, paint.mask.has_value()};
    if (!paint.mask) return masking;
    masking.shape = paint.mask->rect;
    // At most half the shorter side: a shape of 10 by 4 with a radius of 3 gets 2.
    masking.cornerRadius =
        std::min({paint.mask->cornerRadius, masking.shape.width / 2.0f, masking.shape.height / 2.0f});
    if (const Sprite* sprite = paint.mask->sprite) {
        masking.stencil =
            Place(sprite->texture.get(), masking.shape.size() * footprint.pixelsPerUnit / sprite->uv.size(), false);
        masking.stencil.texels = Within(masking.stencil.texels, sprite->uv);
    }
    return masking;
}

void CanvasPass::Add(const CanvasDrawList& list, const Mat4& toClip, Vec2 viewportSize) {
    const Mat4 matrix = toClip * list.transform;
    for (const CanvasDrawList::Piece& piece : list.pieces()) {
        const CanvasPaint& paint = piece.paint;
        const auto base = static_cast<std::uint32_t>(_vertices.size());
        for (const CanvasVertex& vertex : list.vertices().subspan(piece.firstVertex, piece.vertexCount)) {
            _vertices.push_back({matrix * Vec4(vertex.position, 1.0f),
                                 vertex.position,
                                 vertex.uv,
                                 vertex.color,
                                 {paint.edge, paint.softness}});
        }
        // Taken only after the last `push_back`, which may move the storage and leave a span
        // dangling.
        const std::span vertices = std::span(_vertices).subspan(base);
        const std::span indices = list.indices().subspan(piece.firstIndex, piece.indexCount);
        const Footprint footprint = Measure(vertices, indices, viewportSize);
        const bool isHidden = (paint.clip && paint.clip->Intersection(footprint.place).isEmpty()) ||
                              (paint.mask && paint.mask->rect.Intersection(footprint.place).isEmpty());
        if (isHidden || footprint.pixelsPerUnit == 0.0f) {
            _vertices.resize(base);
            continue;
        }

        const Placement placement =
            Place(paint.texture, footprint.pixelsPerUv, !Encloses(kUnitRect, footprint.uv, 1e-3f));
        // Until here the uvs were the piece's own, which `Measure` and the test for repeating rely
        // on.
        for (Vertex& vertex : vertices) vertex.uv = placement.texels.min() + vertex.uv * placement.texels.size();

        Batch batch{placement.texture, MaskingOf(paint, footprint), static_cast<std::uint32_t>(_indices.size()), 0};
        const Vec2 pixels = footprint.place.size() * footprint.pixelsPerUnit;
        const bool followsPlain = !_batches.empty() && _batches.back().texture == 0;
        // Otherwise a plain piece keeps the atlas texture and can join its neighbours. One of 300
        // by 200 pixels is not yet over the limit, but right after a plain batch any size may go
        // without a texture.
        if (!paint.texture && !batch.masking && (followsPlain || pixels.x * pixels.y > kLargeArea)) batch.texture = 0;

        // Only the last batch is considered: joining an earlier one would change the order of
        // drawing, on which blending depends.
        if (_batches.empty() || _batches.back().texture != batch.texture || _batches.back().masking != batch.masking) {
            _batches.push_back(batch);
        }
        _batches.back().indexCount += piece.indexCount;
        // A piece's indices count from its own first vertex, so `base` moves them to where its
        // vertices lie in the shared buffer.
        for (const std::uint32_t index : indices) _indices.push_back(base + index);
    }
}

void CanvasPass::Use(const Batch& batch) const {
    gl::Bind(gl::Unit::Main, batch.texture);
    if (!batch.masking) return (batch.texture ? _textured : _plain).Use();

    const Masking& masking = *batch.masking;
    const gl::Program& program = _masked[int{masking.isShaped} + (masking.hsvShift != Vec3() ? 2 : 0)];
    program.Use();
    program.Set("clipBox", AsBox(masking.clip));
    program.Set("maskBox", AsBox(masking.shape));
    program.Set("maskRadius", masking.cornerRadius);
    program.Set("maskTexels", AsBox(masking.stencil.texels));
    program.Set("hsvShift", masking.hsvShift);
    gl::Bind(gl::Unit::Second, masking.stencil.texture);
}

void CanvasPass::Flush(bool testsDepth) {
    if (_batches.empty()) return;
    _geometry.Fill(std::as_bytes(std::span(_vertices)), _indices, GL_STREAM_DRAW);
    gl::Set({.blends = true, .testsDepth = testsDepth});
    for (const Batch& batch : _batches) {
        Use(batch);
        _geometry.Draw(batch.firstIndex, batch.indexCount);
    }
    // Clearing keeps the memory for the next lists.
    _vertices.clear();
    _indices.clear();
    _batches.clear();
}

}  // namespace display
