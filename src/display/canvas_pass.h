#pragma once

#include <array>
#include <vector>

#include "display/atlas.h"
#include "display/gl.h"
#include "engine/graphics/canvas_draw_list.h"

namespace display {

class TextureStore;

/// Draws canvases in as few calls as their masks allow.
class CanvasPass {
public:
    CanvasPass(TextureStore& textures, FrameStatistics& statistics);

    /// `toClip` leads on from where the list's own transform does.
    void Add(const engine::CanvasDrawList& list, const engine::Mat4& toClip, engine::Vec2 viewportSize);
    /// Draws what has been added into the bound framebuffer.
    void Flush(bool testsDepth);

    void EndPicture() { _atlas.Tidy(); }

private:
    struct Vertex {
        engine::Vec4 position;
        engine::Vec2 place;  ///< In the canvas.
        engine::Vec2 uv;
        engine::Color32 color;
        engine::Vec2 edge;
    };

    /// A texture of the engine's, on the device.
    struct Placement {
        GLuint texture;
        engine::Rect texels;

        bool operator==(const Placement&) const = default;
    };

    struct Masking {
        engine::Rect clip;
        engine::Rect shape;
        float cornerRadius;
        Placement stencil;
        engine::Vec3 hsvShift;
        bool isShaped;  ///< Whether `shape` and `stencil` take part, or only `clip`.

        bool operator==(const Masking&) const = default;
    };

    struct Batch {
        GLuint texture;  ///< 0 for plain colour.
        std::optional<Masking> masking;
        std::uint32_t firstIndex, indexCount;
    };

    /// What a piece comes to on the screen.
    struct Footprint {
        engine::Rect place;  ///< In the canvas.
        engine::Rect uv;
        engine::Vec2 pixelsPerUv;
        float pixelsPerUnit;
    };

    static Footprint Measure(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                             engine::Vec2 viewportSize);
    Placement Place(const engine::Texture* texture, engine::Vec2 pixelsPerUv, bool repeats);
    std::optional<Masking> MaskingOf(const engine::CanvasPaint& paint, const Footprint& footprint);
    void Use(const Batch& batch) const;

    TextureStore& _textures;
    Atlas _atlas;
    gl::Program _plain;
    gl::Program _textured;
    /// By whether the masking has a shape, plus 2 if it shifts colours: a processor pays for each part on every pixel.
    std::array<gl::Program, 4> _masked;
    gl::Geometry _geometry;
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<Batch> _batches;
};

}  // namespace display
