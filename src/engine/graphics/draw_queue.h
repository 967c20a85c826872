#pragma once

#include <span>
#include <vector>

#include "engine/graphics/geometry.h"

namespace engine {

class Material;
class Texture;
struct MeshSection;

/// A vertex in the world with its material baked in, so that things of different materials can be drawn together.
/// Colours are premultiplied, which lets additive things (alpha 0) share a draw call with covering ones.
struct DrawVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Color32 color;  ///< What the light falls on.
    Color32 extra;  ///< Lit: its own light, and the rim in alpha. Ground: the colour of its patches.
};

enum class Surface : std::uint8_t { Lit, Textured, Ground, Effect };

/// What cannot change within a draw call.
struct DrawState {
    Surface surface = Surface::Lit;
    bool isBlended = false;
    bool isDepthTested = true;
    const Texture* texture = nullptr;
    const Texture* secondTexture = nullptr;
    float blend = 0.0f;

    static DrawState For(const Material& material);
    bool operator==(const DrawState&) const = default;
};

/// Where a picture is seen from.
struct Viewpoint {
    Vec3 position;
    Quat rotation = kNoRotation;
};

/// The triangles of one camera's picture, as the renderers hand them in.
class DrawQueue {
public:
    struct Item {
        DrawState state;
        int sortOrder;
        float distance;
        bool castsShadow;
        BoundingBox bounds;
        std::uint32_t firstIndex, indexCount;
    };

    void Reset(const Viewpoint& viewpoint);
    const Viewpoint& viewpoint() const { return _viewpoint; }

    /// What is added from now on belongs to a renderer with this order and these bounds.
    void BeginRenderer(int sortOrder, const BoundingBox& bounds);

    void AddSection(const MeshSection& section, const Material& material, const Mat4& matrix, Color tint,
                    bool castsShadow);
    /// Unlit, blended and two-sided. The corners run round from the bottom left of `uv`, bottom edge first.
    void AddQuad(const DrawState& state, const std::array<Vec3, 4>& corners, const Rect& uv,
                 const std::array<Color32, 4>& colors);

    /// Puts the items in drawing order: the opaque ones by state, then the blended ones back to front. Items that
    /// follow each other then have their indices next to each other.
    void Sort();

    std::span<const Item> items() const { return _items; }
    std::span<const DrawVertex> vertices() const { return _vertices; }
    void ReserveVertices(std::size_t count) { _vertices.reserve(count); }
    std::vector<DrawVertex> TakeVertices() && { return std::move(_vertices); }
    std::span<const std::uint32_t> indices() const { return _indices; }

private:
    void Cover(const DrawState& state, bool castsShadow, std::size_t indexCount);

    Viewpoint _viewpoint;
    Item _next{};
    bool _isNewRenderer = true;
    std::vector<Item> _items;
    std::vector<DrawVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<std::uint32_t> _sortedIndices;
};

/// For `AddQuad`: the state of an effect in this material, and a colour of it. `additive` runs from 0 to 1.
DrawState EffectState(const Material& material, const Texture* texture);
Color32 EffectColor(const Material& material, Color color, float additive);

}  // namespace engine
