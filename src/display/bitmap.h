#pragma once

#include <vector>

#include "engine/graphics/geometry.h"

namespace engine {
class Texture;
}

namespace display {

/// Pixels as the device wants them: premultiplied, in rows from the bottom up.
struct Bitmap {
    glm::ivec2 size;
    std::vector<engine::Color32> pixels;

    /// The rows [first, end) of a texture that has pixels.
    static Bitmap FromRows(const engine::Texture& texture, int first, int end);
    /// An SVG drawn this wide. If it cannot be, that is logged and the bitmap is clear.
    static Bitmap FromSvg(const engine::Texture& texture, int width);

    /// Into the texture that is bound for uploading.
    void Upload(glm::ivec2 corner) const;
};

}  // namespace display
