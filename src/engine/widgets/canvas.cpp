/*
 * Fits canvases to the screen or a camera, turns the widgets below each into a draw list, and
 * finds the node under a pointer. Enabled canvases stand in a shared list, which the layout step
 * and HitTest go through. Drawing walks down from the canvas and hands each child a copy of the
 * placement as the parts above have changed it. Hit testing walks the same tree backwards, so that
 * what is drawn last is found first. Both bring the layouts up to date before they start, as they
 * rely on the widgets' rectangles.
 */
#include "engine/widgets/canvas.h"

#include <algorithm>
#include <ranges>

#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/canvas_mesh.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/widgets/scroll_view.h"

namespace engine {
namespace {

// In the order of enabling, which decides ties in HitTest. The pointers are not owned; OnDisable
// must take each out.
Global<std::vector<Canvas*>> enabledCanvases;

const FrameSystem layout(Phase::Layout, [] {
    // Cameras come first, so that the layouts are computed for canvases that already stand where
    // their cameras look.
    Canvas::FollowCameras();
    Widget::UpdateLayouts();
});

// A nested canvas is left out, since it fills a draw list of its own and HitTest visits it
// separately.
bool IsDrawnWithParent(const Node& child) { return child.activeSelf() && !child.Get<Canvas>(); }

// Appends the child's move, turn and scale, in that order. The move comes first because it is
// measured along the parent's axes: under a parent scaled by 2, a child at x = 10 lands 20 further
// along.
Mat4 Descend(Mat4 matrix, const Node& child) {
    const Vec3 position = child.localPosition();
    matrix[3] += matrix[0] * position.x + matrix[1] * position.y + matrix[2] * position.z;
    if (child.localRotation() != kNoRotation) matrix *= glm::mat4_cast(child.localRotation());
    for (int axis = 0; axis < 3; ++axis) matrix[axis] *= child.localScale()[axis];
    return matrix;
}

/// The content that a scroll view moves about inside its viewport.
bool IsScrolledContent(const Node& node) {
    const Node* viewport = node.parent();
    const ScrollView* scrollView = viewport ? viewport->Get<ScrollView>() : nullptr;
    return scrollView && scrollView->enabled() && scrollView->content && &scrollView->content->node() == &node;
}

/// Whether a widget's rectangle, in canvas space, lies wholly outside the clip.
bool IsClippedAway(const Node& node, const Mat4& toCanvas, const Rect& clip) {
    Widget* widget = node.Get<Widget>();
    if (!widget) return false;
    const Rect& local = widget->rect();
    Vec2 low(kInfinity);
    Vec2 high(-kInfinity);
    // All four corners are needed, as a turned rectangle may have its extremes at any of them.
    // Merely touching the clip does not count as outside: with a clip that ends at 100, a row that
    // starts at 100 is still drawn.
    for (const Vec2& corner :
         {local.min(), local.max(), Vec2(local.x, local.y + local.height), Vec2(local.x + local.width, local.y)}) {
        const Vec2 at = toCanvas * Vec4(corner, 0.0f, 1.0f);
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    return high.x < clip.x || high.y < clip.y || low.x > clip.max().x || low.y > clip.max().y;
}

// The placement is taken by value, so what a node's parts change reaches its descendants but not
// its siblings.
void DrawBranch(const Node& node, CanvasDrawList& list, CanvasPlacement placement) {
    if (const Widget* widget = node.Get<Widget>()) {
        // Every part has its influence before any part draws, so the order of the parts does not
        // decide which of them are tinted or clipped. A tint without alpha ends the whole branch.
        for (const WidgetPart* part : widget->parts()) part->Influence(placement);
        if (placement.tint.a <= 0.0f) return;
        for (WidgetPart* part : widget->parts()) part->Draw(list, placement);
    }
    // The rows of a long list that its viewport clips cost nothing to draw.
    const std::optional<Rect> clip = IsScrolledContent(node) ? placement.paint.clip : std::nullopt;
    // Kept aside because the loop overwrites the placement's matrix for each child, and each must
    // start from the parent's.
    const Mat4 toCanvas = placement.toCanvas;
    for (const Node& child : node.children()) {
        if (!IsDrawnWithParent(child)) continue;
        placement.toCanvas = Descend(toCanvas, child);
        if (clip && IsClippedAway(child, placement.toCanvas, *clip)) continue;
        DrawBranch(child, list, placement);
    }
}

// A node without widget parts is never hit itself, but its children are still searched.
Node* HitBranch(Node& node, Vec2 screenPoint) {
    const Widget* widget = node.Get<Widget>();
    const bool hasParts = widget && !widget->parts().empty();
    const Vec2 point = hasParts ? widget->ScreenToLocal(screenPoint) : Vec2();
    if (node.localScale().x == 0.0f || node.localScale().y == 0.0f) return nullptr;
    // One part that does not admit the point, such as a mask, closes the whole branch, children
    // included.
    if (hasParts && !std::ranges::all_of(widget->parts(), [&](auto* part) { return part->Admits(point); })) {
        return nullptr;
    }
    // Later children are drawn over earlier ones, and all of them over the node, so the node's own
    // parts are asked last.
    for (int index = node.children().size() - 1; index >= 0; --index) {
        Node& child = node.children()[index];
        if (Node* hit = IsDrawnWithParent(child) ? HitBranch(child, screenPoint) : nullptr) return hit;
    }
    const auto catches = [&](const WidgetPart* part) { return part->Catches(point); };
    return hasParts && std::ranges::any_of(widget->parts(), catches) ? &node : nullptr;
}

// Starts at the parent, because DrawBranch already applies the parts of the node itself and its
// alpha would count twice. It does not stop at an outer canvas, so groups there also affect a
// nested one.
void ForEachGroupAbove(const Node& node, auto visit) {
    for (const Node* above = node.parent(); above; above = above->parent()) {
        if (const CanvasGroup* group = above->Get<CanvasGroup>(); group && group->enabled()) visit(*group);
    }
}

}  // namespace

ENGINE_TYPE(Canvas, WidgetPart) {
    type.Field("space", &Canvas::space);
    type.Field("sortOrder", &Canvas::sortOrder);
    type.Field("referenceSize", &Canvas::referenceSize);
    type.Field("camera", &Canvas::camera);
    type.Field("planeDistance", &Canvas::planeDistance);
    type.Field("isDepthTested", &Canvas::isDepthTested);
    type.Field("takesPointersInWorld", &Canvas::takesPointersInWorld);
}

ENGINE_TYPE(CanvasGroup, WidgetPart) {
    type.Field("alpha", &CanvasGroup::alpha);
    type.Field("interactable", &CanvasGroup::interactable);
    type.Field("blocksPointers", &CanvasGroup::blocksPointers);
}

ENGINE_TYPE(Mask, WidgetPart) {
    type.Field("cornerRadius", &Mask::cornerRadius);
    type.Field("round", &Mask::round);
    type.Field("sprite", &Mask::sprite);
}

ENGINE_TYPE(HsvModifier, WidgetPart) {
    type.Field("hue", &HsvModifier::hue);
    type.Field("saturation", &HsvModifier::saturation);
    type.Field("value", &HsvModifier::value);
}

const Canvas& Canvas::outermost() const {
    const Canvas* outer = node().parent() ? node().parent()->GetInParents<Canvas>() : nullptr;
    return outer ? outer->outermost() : *this;
}

CanvasSpace Canvas::effectiveSpace() const {
    const Canvas& root = outermost();
    // A nested canvas follows the outermost one, whatever its own space says. Camera space without
    // a camera falls back to the overlay.
    return root.space == CanvasSpace::Camera && !root.camera ? CanvasSpace::Overlay : root.space;
}

Camera* Canvas::viewingCamera() const {
    if (effectiveSpace() == CanvasSpace::Overlay) return nullptr;
    // The main camera serves a world canvas that names none; a camera canvas without one has
    // already counted as overlay.
    return outermost().camera ? outermost().camera.get() : Camera::main();
}

// OnDisable undoes these steps in reverse order.
void Canvas::OnEnable() {
    WidgetPart::OnEnable();
    enabledCanvases->push_back(this);
    StartShowing();
    screen::ResizedEvent().Add(this, &Canvas::Refit);
    Refit();
}

void Canvas::OnDisable() {
    screen::ResizedEvent().Remove(this, &Canvas::Refit);
    StopShowing();
    std::erase(*enabledCanvases, this);
    WidgetPart::OnDisable();
}

void Canvas::Refit() { widget().Place(); }

void Canvas::FollowCameras() {
    for (Canvas* canvas : *enabledCanvases) {
        if (canvas->space == CanvasSpace::Camera) canvas->Refit();
    }
}

Vec2 Canvas::FitToScreen() {
    const Camera* viewer = viewingCamera();
    const Vec2 pixels = viewer ? viewer->pixelRect().size() : screen::size();
    // The smaller ratio lets the whole reference size fit, and the other axis gains room: 2000 by
    // 1000 pixels with a reference of 500 by 500 give min(4, 2) = 2, and so a canvas of 1000 by
    // 500 units.
    const float pixelsPerUnit = std::min(pixels.x / referenceSize.x, pixels.y / referenceSize.y);
    // Written as a negation so that NaN, as from 0 / 0, is caught along with zero. Pose and scale
    // then stay as they were.
    if (!(pixelsPerUnit > 0.0f)) return referenceSize;

    float worldPerPixel = 1.0f;
    if (viewer) {
        const Vec3 center = viewer->ViewportToWorldPoint({0.5f, 0.5f, planeDistance});
        const Vec3 top = viewer->ViewportToWorldPoint({0.5f, 1.0f, planeDistance});
        // Center to top is half the view's height at that distance. If it is 5 world units and the
        // view is 1000 pixels high, a pixel measures 0.01.
        worldPerPixel = 2.0f * Distance(center, top) / pixels.y;
        node().SetPose(center, viewer->node().rotation());
    } else {
        // In the overlay one world unit is one pixel, with the origin in a corner of the screen.
        node().SetPose(Vec3(pixels * 0.5f, 0.0f), kNoRotation);
    }
    node().setLocalScale(Vec3(pixelsPerUnit * worldPerPixel));
    return pixels / pixelsPerUnit;
}

float Canvas::PixelsPerUnit() const {
    const float scale = std::abs(node().worldScale().x);
    const Camera* viewer = viewingCamera();
    if (!viewer) return scale;
    const auto project = [&](Vec3 shift) { return Vec2(viewer->WorldToScreenPoint(node().position() + shift)); };
    // Projects a step of one canvas unit and measures it in pixels. The step follows the camera's
    // right, not the canvas's, so that a turned canvas does not seem smaller.
    return Distance(project({}), project(viewer->node().right() * scale));
}

void Canvas::FillDrawList(CanvasDrawList& list) {
    if (!outermost().enabled()) return;
    Widget::UpdateLayouts();  // A scene that came at the end of the frame has had no layout step yet.
    list.space = effectiveSpace();
    list.transform = node().worldMatrix();
    list.camera = viewingCamera();
    list.layer = node().layer();
    list.isDepthTested = isDepthTested;
    list.sortOrder = sortOrder;

    // Starts afresh for each canvas: of what stands above it, only the groups have an influence.
    CanvasPlacement placement{.pixelsPerCanvasUnit = PixelsPerUnit()};
    ForEachGroupAbove(node(), [&](const CanvasGroup& group) { group.Influence(placement); });
    DrawBranch(node(), list, placement);
}

bool Canvas::takesPointers() const {
    bool takes = outermost().enabled();
    if (effectiveSpace() == CanvasSpace::World) takes &= outermost().takesPointersInWorld && viewingCamera();
    // A single enabled group above that does not block pointers is enough to let them through.
    ForEachGroupAbove(node(), [&](const CanvasGroup& group) { takes &= group.blocksPointers; });
    return takes;
}

bool Canvas::IsHitBefore(const Canvas& other) const {
    if (effectiveSpace() != other.effectiveSpace()) return effectiveSpace() < other.effectiveSpace();
    // Equal orders count as before, so among canvases of one space and order HitTest prefers the
    // one enabled last.
    return sortOrder >= other.sortOrder;
}

Node* Canvas::HitTest(Vec2 point) {
    Widget::UpdateLayouts();
    const Canvas* topmost = nullptr;
    Node* topmostHit = nullptr;
    for (const Canvas* canvas : *enabledCanvases) {
        // A canvas that could not beat the present hit is skipped before the costlier walk. Only a
        // real hit makes a canvas the topmost, so one that catches nothing lets the point through
        // to those below.
        if (!canvas->takesPointers() || (topmost && !canvas->IsHitBefore(*topmost))) continue;
        if (Node* hit = HitBranch(canvas->node(), point)) {
            topmost = canvas;
            topmostHit = hit;
        }
    }
    return topmostHit;
}

// Nested groups multiply: 0.5 inside 0.5 leaves a quarter.
void CanvasGroup::Influence(CanvasPlacement& placement) const { placement.tint.a *= Clamp01(alpha); }

void Mask::Influence(CanvasPlacement& placement) const {
    const Rect& local = widget().rect();
    // The lengths of the first two columns are the scales along the widget's two axes.
    const Vec2 scale(Length(Vec3(placement.toCanvas[0])), Length(Vec3(placement.toCanvas[1])));
    const Vec2 center = placement.toCanvas * Vec4(local.center(), 0.0f, 1.0f);
    const Vec2 reach = local.size() * scale * 0.5f;
    const Rect rect = Rect::FromCorners(center - reach, center + reach);

    CanvasPaint& paint = placement.paint;
    // Nested clips intersect, whereas a rounded or sprite mask below replaces the outer one. A
    // plain rectangular mask leaves the outer one in place.
    paint.clip = paint.clip ? paint.clip->Intersection(rect) : rect;
    // Capped at half the shorter side, which is also what a round mask gets: 200 by 100 gives 50.
    const float radius = std::min({round ? kInfinity : cornerRadius * scale.x, reach.x, reach.y});
    if (radius > 0.0f || sprite) paint.mask = CanvasMask{rect, radius, sprite.get()};
}

bool Mask::Admits(Vec2 point) const {
    return RoundedRectContains(widget().rect(), round ? kInfinity : cornerRadius, point);
}

void HsvModifier::Influence(CanvasPlacement& placement) const {
    placement.paint.hsvShift += Vec3(hue, saturation, value);
}

bool RoundedRectContains(const Rect& rect, float cornerRadius, Vec2 point) {
    const float radius = std::min({cornerRadius, rect.width / 2.0f, rect.height / 2.0f});
    // The core is the rectangle shrunk by the radius, and this is how far the point lies beyond it
    // on each axis. For 100 by 60 with radius 10 the core reaches 40 and 20 from the center: an
    // offset of (48, 28) is (8, 8) beyond, 11.3 away and outside, while (48, 0) is 8 away and
    // inside.
    const Vec2 beyondCore = glm::max(glm::abs(point - rect.center()) - (rect.size() * 0.5f - radius), 0.0f);
    return rect.Contains(point) && (radius <= 0.0f || Length(beyondCore) <= radius);
}

}  // namespace engine
