/*
 * Turns meshes and quads into one array of world-space vertices, with colours worked out from
 * their materials, and into items that each cover a run of indices with the same draw state. A
 * picture starts with a reset; then each renderer announces itself and adds its triangles. Sorting
 * comes last, as it reorders both the items and the indices beneath them. Effects take their state
 * and colours from the same two functions, whether they come as mesh sections or as quads.
 */
#include "engine/graphics/draw_queue.h"

#include <algorithm>
#include <tuple>

#include "engine/graphics/effect_style.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/texture.h"

namespace engine {
namespace {

Vec3 Rgb(const Color& color) { return {color.r, color.g, color.b}; }
Color32 Pack(Vec3 rgb, float alpha) { return Color32::From({rgb.r, rgb.g, rgb.b, alpha}); }

/// Works out a vertex's two colours from its own and from everything that holds for a whole section.
class Painter {
public:
    // Keeps references to the material and the state, so both must outlive it. Unlit materials
    // count as glowing fully, which leaves nothing for the light to fall on.
    Painter(const MeshSection& section, const Material& material, Color tint, const DrawState& state)
        : _material(material),
          _state(state),
          _tint(section.paint.empty() ? tint : tint * material.colors.ValueOr(section.paint)),
          _glow(material.shading == Shading::Unlit ? 1.0f : std::max(material.glow, section.glow)) {}

    void Paint(DrawVertex& vertex, Color32 own) {
        if (own != _own) Mix(own);  // Neighbouring vertices nearly always have the same colour.
        vertex.color = _color;
        vertex.extra = _extra;
    }

private:
    void Mix(Color32 own) {
        _own = own;
        const Color plain = own.ToColor() * _tint;
        if (_state.surface == Surface::Effect) {
            // Takes `plain`, not `base`, because `EffectColor` multiplies by the material's colour
            // itself.
            _color = EffectColor(_material, plain, 0.0f);
            return;
        }
        const Color base = plain * _material.color;
        if (_state.surface == Surface::Ground) {
            _color = Pack(Rgb(base), 1.0f);
            _extra = Pack(Rgb(plain * _material.patchColor), 0.0f);
            return;
        }
        const float alpha = _state.isBlended ? Clamp01(base.a) : 1.0f;
        const float flash = Clamp01(_material.flash.a);
        // Splits the colour into what shines by itself and what is lit. A base of 0.8 with a glow
        // of 0.25 gives 0.2 here and leaves 0.6 for the light below. A full flash replaces the
        // first and blacks out the second.
        const Vec3 emitted = glm::mix(Rgb(base) * _glow + Rgb(_material.emission), Rgb(_material.flash), flash);
        const float coverage = _material.blending == Blending::Additive ? 0.0f : alpha;
        _color = Pack(Rgb(base) * (1.0f - _glow) * (1.0f - flash) * alpha, coverage);
        _extra = Pack(emitted * alpha, _material.rim * (1.0f - _glow));
    }

    const Material& _material;
    const DrawState& _state;
    Color _tint;
    float _glow;
    // Empty until the first vertex, so that one is mixed whatever its colour.
    std::optional<Color32> _own;
    Color32 _color;
    Color32 _extra;
};

}  // namespace

// The order of the tests matters: ground stays ground whatever its blending, and unlit blended
// materials become effects unless they set `blend`. Opaque ones are depth-tested even if the
// material says otherwise.
DrawState DrawState::For(const Material& material) {
    if (material.shading == Shading::Ground) return {.surface = Surface::Ground};
    const bool isBlended = material.blending != Blending::Opaque;
    if (isBlended && material.shading == Shading::Unlit && !material.blend) return EffectState(material, nullptr);
    return {.surface = material.texture ? Surface::Textured : Surface::Lit,
            .isBlended = isBlended,
            .isDepthTested = material.isDepthTested || !isBlended,
            .texture = material.texture.get(),
            .secondTexture = material.secondTexture.get(),
            .blend = material.blend.value_or(0.0f)};
}

DrawState EffectState(const Material& material, const Texture* texture) {
    // The given texture comes first, then the material's, then the shared sheet, so an effect is
    // never without one.
    if (!texture) texture = material.texture ? material.texture.get() : &EffectSheet();
    return {.surface = Surface::Effect, .isBlended = true, .isDepthTested = material.isDepthTested, .texture = texture};
}

Color32 EffectColor(const Material& material, Color color, float additive) {
    color = color * material.color;
    const float alpha = Clamp01(color.a);
    const Vec3 rgb = glm::mix(Rgb(color) + Rgb(material.emission), Rgb(material.flash), Clamp01(material.flash.a));
    // With an alpha of 0.5 and an `additive` of 0.5, the colour is still scaled by 0.5 but covers
    // only 0.25 of what is behind it.
    return Pack(rgb * alpha, material.blending == Blending::Additive ? 0.0f : alpha * (1.0f - additive));
}

void DrawQueue::Reset(const Viewpoint& viewpoint) {
    // Has to be set before `BeginRenderer`, which measures its distance from it.
    _viewpoint = viewpoint;
    _items.clear();
    _vertices.clear();
    _indices.clear();
    BeginRenderer(0, {});
}

void DrawQueue::BeginRenderer(int sortOrder, const BoundingBox& bounds) {
    _next.sortOrder = sortOrder;
    // Depth along the view direction, not the straight distance, and for the centre of the bounds
    // only.
    _next.distance = Dot(bounds.center() - _viewpoint.position, _viewpoint.rotation * kForward);
    _next.bounds = bounds;
    _isNewRenderer = true;
}

// Call this before adding the indices, since a new item starts at the present end of the array.
// The last item grows as long as renderer, state and shadow stay the same. The flag is tested
// first, and it is set after a reset, so `back()` is never asked of an empty list.
void DrawQueue::Cover(const DrawState& state, bool castsShadow, std::size_t indexCount) {
    if (std::exchange(_isNewRenderer, false) || _items.back().state != state ||
        _items.back().castsShadow != castsShadow) {
        _next.state = state;
        _next.castsShadow = castsShadow;
        _next.firstIndex = static_cast<std::uint32_t>(_indices.size());
        _items.push_back(_next);
    }
    _items.back().indexCount += static_cast<std::uint32_t>(indexCount);
}

void DrawQueue::AddSection(const MeshSection& section, const Material& material, const Mat4& matrix, Color tint,
                           bool castsShadow) {
    const DrawState state = DrawState::For(material);
    Cover(state, castsShadow && !state.isBlended, section.indices.size());

    // Cofactors turn normals rightly under any scale, with no division; the shader makes them unit length.
    const Vec3 x = matrix[0], y = matrix[1], z = matrix[2], origin = matrix[3];
    // Negative when the matrix mirrors. The cofactors then point the wrong way, and the factor
    // turns them back.
    const float handedness = Sign(Dot(Cross(x, y), z));
    const glm::mat3 forNormals = glm::mat3(Cross(y, z), Cross(z, x), Cross(x, y)) * handedness;

    const auto base = static_cast<std::uint32_t>(_vertices.size());
    const std::size_t firstIndex = _indices.size();
    _indices.insert(_indices.end(), section.indices.begin(), section.indices.end());
    const std::span added = std::span(_indices).subspan(firstIndex);
    // The section's indices start from 0, while the queue's count through all its vertices.
    for (std::uint32_t& index : added) index += base;
    // Mirroring flips the winding of each triangle; reading the whole run backwards flips it back,
    // as 0 1 2 3 4 5 becomes 5 4 3 2 1 0.
    if (handedness < 0.0f) std::ranges::reverse(added);

    const bool isSolidEffect = state.texture == &EffectSheet();
    // With the sheet as texture, a scale of 0 puts every vertex at the centre of the square's
    // cell, where coverage is full, so the mesh shows in plain colour.
    const Vec2 uvScale = isSolidEffect ? Vec2() : material.textureScale;
    const Vec2 uvOffset = isSolidEffect ? EffectSheetCell(EffectLook::Square).center() : material.textureOffset;
    Painter painter(section, material, tint, state);
    for (const MeshVertex& source : section.vertices) {
        const Vec3 position = origin + x * source.position.x + y * source.position.y + z * source.position.z;
        // Ground takes its coordinates from the world, so the pattern runs on from one mesh to the
        // next. With a `patchSize` of 4, an x of 6 gives 1.5.
        const Vec2 uv = state.surface == Surface::Ground ? Vec2(position.x, position.z) / material.patchSize
                                                         : source.uv * uvScale + uvOffset;
        painter.Paint(_vertices.emplace_back(DrawVertex{position, forNormals * source.normal, uv}), source.color);
    }
}

void DrawQueue::AddQuad(const DrawState& state, const std::array<Vec3, 4>& corners, const Rect& uv,
                        const std::array<Color32, 4>& colors) {
    // A quad never casts a shadow, and its six indices are counted before they are added.
    Cover(state, false, 6);
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    const Vec2 uvs[] = {uv.min(), {uv.max().x, uv.y}, uv.max(), {uv.x, uv.max().y}};
    for (int corner = 0; corner < 4; ++corner) _vertices.push_back({corners[corner], kUp, uvs[corner], colors[corner]});
}

void DrawQueue::Sort() {
    std::ranges::sort(_items, {}, [](const Item& item) {
        const bool isBlended = item.state.isBlended;
        // Opaque items group by surface and then by shadow: `Textured` gives 2 without a shadow
        // and 3 with one.
        const int group = isBlended ? item.sortOrder : static_cast<int>(item.state.surface) * 2 + item.castsShadow;
        // False sorts before true, so opaque items come first, the nearest of each group leading.
        // Blended ones go by sort order, then farthest first. The first index settles ties in the
        // order of adding, as this sort is not stable.
        return std::tuple(isBlended, group, isBlended ? -item.distance : item.distance, item.firstIndex);
    });
    _sortedIndices.clear();
    // Copies each run of indices to its new place. Items of 6 and 3 indices that change places
    // then start at 3 and 0. The vertices can stay put, because indices count from the start of
    // their array.
    for (Item& item : _items) {
        const auto first = _indices.begin() + item.firstIndex;
        item.firstIndex = static_cast<std::uint32_t>(_sortedIndices.size());
        _sortedIndices.insert(_sortedIndices.end(), first, first + item.indexCount);
    }
    _indices.swap(_sortedIndices);
}

}  // namespace engine
