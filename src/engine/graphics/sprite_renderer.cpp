/*
 * Turns a sprite into one flat quad in the world, turned as its node or as the camera is. Without
 * a sprite and its texture the bounds stay empty and nothing is drawn.
 */
#include "engine/graphics/sprite_renderer.h"

#include "engine/core/registry.h"
#include "engine/graphics/draw_queue.h"
#include "engine/graphics/texture.h"
#include "engine/scene/node.h"

namespace engine {

ENGINE_TYPE(SpriteRenderer, Renderer) {
    type.Field("sprite", &SpriteRenderer::sprite);
    type.Field("color", &SpriteRenderer::color);
    type.Field("size", &SpriteRenderer::size);
    type.Field("facesCamera", &SpriteRenderer::facesCamera);
}

Vec2 SpriteRenderer::worldSize() const {
    // Needs a sprite even when `size` is set, since the fallback is worked out either way; callers
    // check first. 200 pixels at 100 a unit, scaled by 3, make 6 units.
    return size.value_or(sprite->size() / sprite->pixelsPerUnit) * Vec2(node().worldScale());
}

BoundingBox SpriteRenderer::bounds() const {
    BoundingBox box;
    // Half the diagonal reaches the corners however the quad is turned: 3 by 4 gives 2.5.
    if (sprite && sprite->texture) box.Include(node().position(), Length(worldSize()) / 2.0f);
    return box;
}

void SpriteRenderer::Draw(DrawQueue& queue) const {
    if (!sprite || !sprite->texture) return;
    const Quat facing = facesCamera ? queue.viewpoint().rotation : node().rotation();
    const Vec3 right = facing * kRight * (worldSize().x / 2.0f);
    const Vec3 up = facing * kUp * (worldSize().y / 2.0f);
    const Vec3 center = node().position();
    const Color32 paint = EffectColor(MaterialAt(0), color, 0.0f);
    queue.AddQuad(EffectState(MaterialAt(0), sprite->texture.get()),
                  {center - right - up, center + right - up, center + right + up, center - right + up}, sprite->uv,
                  {paint, paint, paint, paint});
}

}  // namespace engine
