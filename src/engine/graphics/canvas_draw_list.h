#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/ref.h"
#include "engine/graphics/geometry.h"

namespace engine {

class Camera;
class Sprite;
class Texture;

struct CanvasVertex {
    Vec3 position;  ///< In the canvas's own space.
    Vec2 uv;        ///< From the texture's bottom-left corner.
    Color32 color;  ///< Multiplies the texture; straight alpha.
};

/// Limits what is drawn to a shape, in the canvas's own space.
struct CanvasMask {
    Rect rect;
    float cornerRadius = 0.0f;       ///< Half the shorter side makes a square a circle.
    const Sprite* sprite = nullptr;  ///< If given, it is stretched over `rect` and its alpha masks as well.

    bool operator==(const CanvasMask&) const = default;
};

/// How some triangles are painted. The display packs textures (glyph pages too) into one atlas, so changing the texture
/// or the edge costs nothing; a change of clip, mask or colour shift costs a draw call.
struct CanvasPaint {
    const Texture* texture = nullptr;  ///< Null for plain colour.

    /// Above 0, the texture's alpha is a distance field, and this is the value at which the shape ends: 0.5 for a
    /// glyph, less for its outline. The edge is one pixel wide at any size, plus `softness` in the field's own values.
    float edge = 0.0f;
    float softness = 0.0f;

    std::optional<Rect> clip;  ///< In the canvas's own space. Nested rectangular masks intersect into this one.
    std::optional<CanvasMask> mask;
    Vec3 hsvShift;  ///< Added to hue (in turns), saturation and value.
};

enum class CanvasSpace {
    Overlay,  ///< Over all cameras. The transform leads to screen pixels.
    Camera,   ///< Over the picture of one camera. The transform leads to the world.
    World,    ///< For each camera that sees its layer. The transform leads to the world.
};

/// One canvas's triangles for one picture, back to front. Both sides of a triangle show.
class CanvasDrawList {
public:
    /// What was added in one call. The display judges from its first triangle how large an SVG is shown.
    struct Piece {
        CanvasPaint paint;
        std::uint32_t firstVertex, vertexCount;
        std::uint32_t firstIndex, indexCount;  ///< The indices count from `firstVertex`.
    };

    CanvasSpace space = CanvasSpace::Overlay;
    Mat4 transform{1.0f};
    const Camera* camera = nullptr;  ///< For `CanvasSpace::Camera`.
    int layer = 0;                   ///< For `CanvasSpace::World`.
    bool isDepthTested = true;       ///< For `CanvasSpace::World`: solid things hide it and effects cover it.
    int sortOrder = 0;               ///< Higher draws later; ties go by age, or in the world by distance.

    void AddTriangles(const CanvasPaint& paint, std::span<const CanvasVertex> vertices,
                      std::span<const std::uint16_t> indices);
    /// Four vertices a quad, in order round it.
    void AddQuads(const CanvasPaint& paint, std::span<const CanvasVertex> vertices);
    /// Back to the defaults, keeping the memory.
    void Clear();

    std::span<const Piece> pieces() const { return _pieces; }
    std::span<const CanvasVertex> vertices() const { return _vertices; }
    std::span<const std::uint32_t> indices() const { return _indices; }

private:
    void AddPiece(const CanvasPaint& paint, std::span<const CanvasVertex> vertices, std::size_t firstIndex);

    std::vector<Piece> _pieces;
    std::vector<CanvasVertex> _vertices;
    std::vector<std::uint32_t> _indices;
};

/// Whatever has a canvas to show. The display asks once for each picture, so without a display nothing is built.
class CanvasSource {
public:
    /// The list comes cleared. Pointers put in it need only last until the picture is drawn.
    virtual void FillDrawList(CanvasDrawList& list) = 0;

    /// Those that are shown, the oldest first.
    static std::span<CanvasSource* const> all();

protected:
    ~CanvasSource() = default;

    /// Call these from `OnEnable` and `OnDisable`.
    void StartShowing();
    void StopShowing();
};

}  // namespace engine
