#pragma once

#include "engine/graphics/geometry.h"
#include "engine/scene/asset.h"

namespace engine {

class Texture;

/// A picture, or part of one. Every `Texture` is also the sprite of all of itself, so an image file serves as a sprite.
class Sprite : public Asset {
public:
    Ref<Texture> texture;
    Rect uv = kUnitRect;  ///< The part of the texture, from its bottom-left corner.
    /// Left, bottom, right and top, in pixels: the frame that nine-slicing does not stretch. An SVG file may carry it
    /// on its root element as `data-border="12 12 12 12"`, or with one number for all.
    Vec4 border;
    float pixelsPerUnit = 100.0f;  ///< Its size in the world, for a `SpriteRenderer`.

    /// In pixels; zero without a texture.
    Vec2 size() const;
};

}  // namespace engine
