#pragma once

#include "engine/graphics/texture.h"

namespace support {

/// From 0 to 1, for `IsNear`. The point is in pixels from the bottom left.
inline engine::Vec3 RgbAt(const engine::Texture& picture, engine::Vec2 point) {
    const engine::Color color =
        picture.pixels()[static_cast<int>(point.y) * picture.width() + static_cast<int>(point.x)].ToColor();
    return {color.r, color.g, color.b};
}

}  // namespace support
