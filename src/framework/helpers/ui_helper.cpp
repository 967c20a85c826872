/*
 * Measures widgets, converts between screen, texture and widget coordinates, and handles controls,
 * scroll views and canvas cameras. The helpers keep no state of their own and work on the widgets
 * passed in or found in the scenes. AutoAssignCanvasCamera is the one component, and it acts on
 * creation and again on its first frame.
 */
#include "framework/helpers/ui_helper.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/texture.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/selectable.h"
#include "engine/widgets/text.h"
#include "framework/helpers/own_component.h"

namespace kestrelfall {

using engine::Vec2;
using engine::Vec3;
using engine::Widget;

Vec2 RectTransformUtilityExtensions::GetRectTransformSize(Widget& widget) {
    const std::array<Vec3, 4> corners = widget.worldCorners();
    // Opposite corners give the size in world units, and the scale is divided out: 200 by 100 at
    // scale 2 gives 100 by 50. This holds for a widget that is not rotated.
    return Vec2(corners[2] - corners[0]) / Vec2(widget.node().worldScale());
}

engine::BoundingBox RectTransformUtilityExtensions::GetRectTransformBounds(Widget& widget) {
    engine::BoundingBox bounds;
    for (const Vec3& corner : widget.worldCorners()) bounds.Include(Vec3(corner.x, corner.y, 0.0f));
    return bounds;
}

void UIHelper::ToggleAllSelectablesInteractability(bool interactable) {
    for (engine::Selectable* control : engine::FindAllInScenes<engine::Selectable>()) {
        // Disabled controls keep their setting. Former values are not remembered, so passing false
        // and then true also turns on controls that were off before.
        if (control->enabled()) control->interactable = interactable;
    }
}

std::vector<std::string> UIHelper::GetTextLines(engine::Text& text) {
    if (text.text().empty()) return {};
    std::vector<std::string> pieces;
    const auto lines = text.layout().lines();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // A line runs up to the start of the next, so characters at a break stay with the line
        // before it. Starts of 0 and 6 in 11 bytes give pieces of 6 and 5 bytes.
        const std::size_t end = index + 1 < lines.size() ? lines[index + 1].byte : text.text().size();
        pieces.push_back(text.text().substr(lines[index].byte, end - lines[index].byte));
    }
    return pieces;
}

Vec2 UIHelper::ScreenToTextureCoord(const engine::RawImage& image, Vec2 screenPos) {
    const engine::Rect rect = image.widget().rect();
    const Vec2 fromCorner = image.widget().ScreenToLocal(screenPos) - rect.min();
    // A point 50 into a rect 100 wide falls on column 128 of a 256 wide texture. Nothing is
    // clamped, so points outside the rect give coordinates outside the texture.
    return glm::floor(Vec2(image.texture->width(), image.texture->height()) * fromCorner / rect.size());
}

// Tests the target's own place on the screen; a hit on a node inside the target counts, and no hit
// gives false.
bool UIHelper::IsRaycastHitObject(const engine::Node& target, const engine::Canvas& canvas) {
    // A widget's position is its pivot, which for one in a corner lies on its very edge.
    Widget* widget = target.Get<Widget>();
    const Vec3 place = widget ? widget->worldCenter() : target.position();
    const engine::Node* hit = engine::Canvas::HitTest(canvas.widget().WorldToScreen(place));
    return hit && hit->IsInside(target);
}

void ScrollRectUtility::SnapToItem(engine::ScrollView& scrollView, Widget& item) {
    scrollView.StopMovement();
    Widget::UpdateLayouts();  // The list may have been filled in this very frame.
    Widget& content = *scrollView.content;
    const float itemX = content.node().InverseTransformPoint(item.worldCenter()).x;
    // Centres the item within the limits: in a viewport 400 wide, an item at 500 gives -300, while
    // one at 100 would give 100 and is held at 0.
    const float x = engine::Clamp(scrollView.viewport().rect().width / 2.0f - itemX, -content.rect().width, 0.0f);
    content.setOffset({x, content.offset().y});
}

ENGINE_TYPE(AutoAssignCanvasCamera, engine::Component) { type.Field("canvas", &AutoAssignCanvasCamera::canvas); }

// A main camera found here is kept; the first frame tries again only if there was none.
void AutoAssignCanvasCamera::OnCreate() {
    if (SetOrOwn(canvas, *this)) canvas->camera = engine::Camera::main();
}

void AutoAssignCanvasCamera::OnFirstFrame() {
    if (canvas && !canvas->camera) canvas->camera = engine::Camera::main();  // One of the same scene comes on later.
}

}  // namespace kestrelfall
