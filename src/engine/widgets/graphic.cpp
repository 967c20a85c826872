/*
 * Draws a graphic from its kept triangles and rebuilds them only when its rectangle, its colour or
 * something its subclass tracks has changed; one that is transparent or clipped away is skipped
 * before anything is compared, so its changes wait for the next visible draw.
 */
#include "engine/widgets/graphic.h"

#include "engine/core/registry.h"

namespace engine {
namespace {

/// How far outside its rectangle a graphic may still reach with a shadow or a blur, in canvas units.
constexpr float kOverhang = 32.0f;

bool IsClippedAway(const Rect& rect, const CanvasPlacement& placement) {
    if (!placement.paint.clip) return false;
    const BoundingBox box = BoundingBox{Vec3(rect.min(), 0.0f), Vec3(rect.max(), 0.0f)}.Transformed(placement.toCanvas);
    return placement.paint.clip->Intersection(Rect::FromCorners(box.min - kOverhang, box.max + kOverhang)).isEmpty();
}

}  // namespace

ENGINE_TYPE(Graphic, WidgetPart) {
    type.Field("color", &Graphic::color);
    type.Field("catchesPointers", &Graphic::catchesPointers);
}

void Graphic::Draw(CanvasDrawList& list, const CanvasPlacement& placement) {
    const Rect& rect = widget().rect();
    if (color.a <= 0.0f || IsClippedAway(rect, placement)) return;
    const Mat4& toCanvas = placement.toCanvas;
    _pixelsPerUnit = placement.pixelsPerCanvasUnit * std::max(Length(Vec3(toCanvas[0])), Length(Vec3(toCanvas[1])));
    // Runs after the pixel scale is set, which subclasses may read, and apart from the condition
    // below, where a short circuit would leave its changes unrecorded and cause another rebuild.
    const bool hasChanged = TakeChanges();
    if (Track(_built, std::pair(rect, color)) || hasChanged) {
        _mesh.Clear();
        Build(_mesh, rect);
    }
    _mesh.AddTo(list, placement);
}

}  // namespace engine
