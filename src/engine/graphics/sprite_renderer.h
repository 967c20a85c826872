#pragma once

#include "engine/graphics/renderer.h"

namespace engine {

class Sprite;

/// Draws a sprite, unlit, centred on its node in the node's XY plane.
class SpriteRenderer : public Renderer {
public:
    Ref<Sprite> sprite;
    Color color;
    std::optional<Vec2> size;  ///< Without it, the sprite's own.
    bool facesCamera = false;

    BoundingBox bounds() const override;
    void Draw(DrawQueue& queue) const override;

private:
    Vec2 worldSize() const;
};

}  // namespace engine
