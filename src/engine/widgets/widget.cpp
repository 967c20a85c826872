/*
 * Works out where widgets lie, in two ways. Placement is immediate: Place derives a rectangle from
 * the parent's rectangle or a layout slot, and SetRect hands a change on to the child widgets.
 * Layout is deferred: InvalidateLayout climbs to the topmost widget concerned and queues it, and
 * UpdateLayouts later fits sizes to content from the bottom up and arranges groups from the top
 * down, first for widths and then for heights.
 */
#include "engine/widgets/widget.h"

#include <algorithm>

#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/json.h"
#include "engine/core/registry.h"
#include "engine/graphics/camera.h"
#include "engine/scene/node.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/layout_group.h"

namespace engine {
namespace {

/// The topmost widget of each chain of layouts that is out of date.
Global<std::vector<Ref<Widget>>> pendingLayouts;

// Each entry gives the min point and then the max point, with y growing upwards: "StretchTop" runs
// from (0, 1) to (1, 1), the whole top edge.
constexpr std::pair<std::string_view, Anchor> kNamedAnchors[] = {
    {"TopLeft", {{0, 1}, {0, 1}}},
    {"Top", {{0.5f, 1}, {0.5f, 1}}},
    {"TopRight", {{1, 1}, {1, 1}}},
    {"Left", {{0, 0.5f}, {0, 0.5f}}},
    {"Center", {{0.5f, 0.5f}, {0.5f, 0.5f}}},
    {"Right", {{1, 0.5f}, {1, 0.5f}}},
    {"BottomLeft", {{0, 0}, {0, 0}}},
    {"Bottom", {{0.5f, 0}, {0.5f, 0}}},
    {"BottomRight", {{1, 0}, {1, 0}}},
    {"Stretch", {{0, 0}, {1, 1}}},
    {"StretchTop", {{0, 1}, {1, 1}}},
    {"StretchBottom", {{0, 0}, {1, 0}}},
    {"StretchLeft", {{0, 0}, {0, 1}}},
    {"StretchRight", {{1, 0}, {1, 1}}},
    {"StretchWidth", {{0, 0.5f}, {1, 0.5f}}},
    {"StretchHeight", {{0.5f, 0}, {0.5f, 1}}},
};

bool ReadNamedAnchor(Anchor& anchor, const Json& json) {
    if (!json.isString()) return false;
    const auto named = std::ranges::find(kNamedAnchors, json.AsString(), [](auto& each) { return each.first; });
    if (named == std::end(kNamedAnchors)) throw DataError("there is no anchor " + json.Dump());
    anchor = named->second;
    return true;
}

// Takes one number or a pair; [8, 4] gives 8 on the left and right and 4 at the top and bottom. A
// list of four is not a shorthand and returns false.
bool ReadSymmetricInsets(Insets& insets, const Json& json) {
    if (!json.isNumber() && json.items().size() != 2) return false;
    const float horizontal = (json.isNumber() ? json : json.items()[0]).AsFloat();
    const float vertical = (json.isNumber() ? json : json.items()[1]).AsFloat();
    insets = {horizontal, vertical, horizontal, vertical};
    return true;
}

/// The widgets whose parent is the one on this node.
template <class Visit>
void ForEachChildWidget(const Node& node, const Visit& visit) {
    // The search goes through nodes without a widget but stops at the first widget on each branch,
    // whose own children are its business.
    for (Node& child : node.children()) {
        if (Widget* widget = child.Get<Widget>()) {
            visit(*widget);
        } else {
            ForEachChildWidget(child, visit);
        }
    }
}

// A disabled group counts as none, so its children go by their anchors and its widget needs no
// layout for it.
LayoutGroup* RunningGroupOf(const Node& node) {
    LayoutGroup* group = node.Get<LayoutGroup>();
    return group && group->isActiveAndEnabled() ? group : nullptr;
}

}  // namespace

ENGINE_TYPE(Anchor) {
    type.Field("min", &Anchor::min);
    type.Field("max", &Anchor::max);
    type.Shorthand(ReadNamedAnchor);
}

ENGINE_TYPE(Insets) {
    type.Field("left", &Insets::left);
    type.Field("top", &Insets::top);
    type.Field("right", &Insets::right);
    type.Field("bottom", &Insets::bottom);
    type.Shorthand(ReadSymmetricInsets);
}

ENGINE_TYPE(WidgetPart, Component) {}

ENGINE_TYPE(Widget, Component) {
    type.Field("anchor", &Widget::_anchor);
    type.Field("pivot", &Widget::_pivot);
    type.Field("size", &Widget::_size, &Widget::setSize);
    type.Field("offset", &Widget::_offset, &Widget::setOffset);
    type.Field("margin", &Widget::_margin, &Widget::setMargin);
    type.Field("fit", &Widget::fit);
    type.Field("ignoreLayout", &Widget::ignoreLayout);
    type.Field("_placedAt", &Widget::_placedAt);  // A copy of a placed widget must not take its position for an offset.
    type.AfterRead([](Widget& widget) {
        if (!widget._anchor && widget._size != Vec2()) widget._anchor = Anchor();
    });
}

Widget& WidgetPart::widget() const {
    if (!_widget) _widget = node().GetOrAdd<Widget>();
    return *_widget;
}

void WidgetPart::OnEnable() {
    widget()._parts.push_back(this);
    widget().InvalidateLayout();
}

void WidgetPart::OnDisable() {
    // Uses the reference itself, because widget() would add a new Widget where the old one is
    // gone.
    if (!_widget) return;
    std::erase(_widget->_parts, this);
    _widget->InvalidateLayout();
}

void Widget::setAnchor(Anchor anchor) {
    _anchor = anchor;
    Place();
}

void Widget::setPivot(Vec2 pivot) {
    _pivot = pivot;
    Place();
}

void Widget::setSize(Vec2 size) {
    if (std::exchange(_size, size) == size) return;
    // Without an anchor the widget would fill its parent and the size would come on top. The
    // default anchor has both points in the middle, so the size is then the whole size.
    if (!_anchor) _anchor = Anchor();
    Place();
    InvalidateLayout();
}

// With a stored offset of (10, 0), a node placed at (100, 50) and since moved to (105, 50) has an
// offset of (15, 0).
Vec2 Widget::offset() const { return _offset + (Vec2(node().localPosition()) - _placedAt); }

void Widget::setOffset(Vec2 offset) {
    _offset = offset;
    // Place reads offset() again, so the node's present position becomes the base; otherwise an
    // earlier move would be added to the new offset.
    _placedAt = node().localPosition();
    Place();
}

void Widget::setMargin(Insets margin) {
    _margin = margin;
    Place();
    InvalidateLayout();
}

const Rect& Widget::rect() {
    if (!_rect) Place();
    return *_rect;
}

std::array<Vec3, 4> Widget::worldCorners() {
    const Vec2 min = rect().min();
    const Vec2 max = rect().max();
    const auto corner = [&](float x, float y) { return node().TransformPoint({x, y, 0.0f}); };
    return {corner(min.x, min.y), corner(min.x, max.y), corner(max.x, max.y), corner(max.x, min.y)};
}

Vec3 Widget::worldCenter() { return node().TransformPoint(Vec3(rect().center(), 0.0f)); }

Widget* Widget::parent() const { return node().parent() ? node().parent()->GetInParents<Widget>() : nullptr; }

Canvas* Widget::canvas() const { return node().GetInParents<Canvas>(); }

Vec3 Widget::ScreenToWorld(Vec2 point) const {
    const Camera* camera = canvas() ? canvas()->viewingCamera() : nullptr;
    // With no camera, screen and world share their x and y, and only the depth comes from the
    // node.
    if (!camera) return {point, node().position().z};
    const Ray ray = camera->ScreenPointToRay(point);
    const float approach = Dot(ray.direction, node().forward());
    // The ray runs parallel to the widget's plane and has no single point on it; dividing would
    // fail.
    if (approach == 0.0f) return ray.origin;
    // The distance along the ray is the distance to the plane over the slope of the ray: 10 units
    // away and a slope of 0.5 give 20.
    return ray.At(Dot(node().position() - ray.origin, node().forward()) / approach);
}

Vec2 Widget::ScreenToLocal(Vec2 point) const { return node().InverseTransformPoint(ScreenToWorld(point)); }

Vec2 Widget::WorldToScreen(Vec3 point) const {
    const Camera* camera = canvas() ? canvas()->viewingCamera() : nullptr;
    return camera ? camera->WorldToScreenPoint(point) : point;
}

void Widget::OnEnable() {
    Place();
    InvalidateLayout();
}

void Widget::OnDisable() {
    if (isArranged()) parent()->InvalidateLayout();
}

void Widget::OnRearranged() {
    // A slot belongs to the parent whose group gave it. Under a new parent it is dropped, so that
    // Place falls back on the anchor, and the old parent arranges its remaining members anew.
    if (_placedIn != parent()) {
        if (_slot && _placedIn) _placedIn->InvalidateLayout();
        _slot.reset();
    }
    Place();
    InvalidateLayout();
}

bool Widget::isArranged() const { return !ignoreLayout && node().parent() && RunningGroupOf(*node().parent()); }

void Widget::Place() {
    // Such a canvas takes its rectangle from the screen alone; anchor, margin and size play no
    // part.
    if (Canvas* own = node().Get<Canvas>(); own && own->fillsScreen()) return SetRect(own->FitToScreen(), Vec2(0.5f));

    _placedIn = parent();
    const Rect area = _margin.Shrink(_slot ? *_slot : _placedIn ? _placedIn->rect() : Rect());
    const Rect span =
        _slot ? area
              : Rect::FromCorners(area.min() + area.size() * anchor().min, area.min() + area.size() * anchor().max);
    Vec2 size = span.size();
    // A slot is taken whole. Otherwise an axis that fits its content ignores the span, and any
    // other adds the size to it: stretched across a parent 200 wide, a size of -20 gives 180.
    for (int axis = 0; axis < 2 && !_slot; ++axis) {
        size[axis] = FitsAlong(axis) ? ownSize()[axis] : size[axis] + _size[axis];
    }

    // Must be read before _placedAt changes, as it measures how far the node has moved from there.
    // Once the node stands at the new _placedAt that distance is zero, and the move is not counted
    // twice.
    _offset = offset();
    // In a parent of 200 by 100 with a central pivot and no margin, "TopLeft" puts the node at
    // (-100, 50). Its default pivot is then (0, 1), so the rectangle reaches right and down from
    // there.
    _placedAt = span.min() + span.size() * pivot() + _offset;
    node().setLocalPosition({_placedAt, node().localPosition().z});
    SetRect(glm::max(size, 0.0f), pivot());
}

void Widget::SetRect(Vec2 size, Vec2 pivot) {
    const Rect rect{-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    // An unchanged rectangle ends the descent. A mere move needs none, since child nodes follow
    // their parent.
    if (std::exchange(_rect, rect) == rect) return;
    ForEachChildWidget(node(), [](Widget& child) { child.Place(); });
    InvalidateLayout();
}

void Widget::InvalidateLayout() {
    if (!node().activeInHierarchy()) return;
    // The group above depends on this widget's size, so the request climbs until no running group
    // arranges the widget.
    if (isArranged()) return parent()->InvalidateLayout();
    // Queued once at most, and only if there is a size to fit or a group to arrange.
    if (_isLayoutPending || (fit == Fit::None && !RunningGroupOf(node()))) return;
    _isLayoutPending = true;
    pendingLayouts->emplace_back(this);
}

void Widget::UpdateLayouts() {
    std::vector<Ref<Widget>>& pending = *pendingLayouts;
    for (std::size_t index = 0; index < pending.size(); ++index) {  // A layout may resize others below it.
        Widget* top = pending[index].get();
        if (!top) continue;
        // Both steps finish for widths before heights begin, because the height of wrapped text
        // depends on its width.
        for (int axis = 0; axis < 2; ++axis) {
            top->FitToContent(axis);
            top->LayOut(axis);
        }
        // Cleared last, so that size changes made by these very passes do not queue the widget
        // again.
        top->_isLayoutPending = false;
    }
    pending.clear();
}

void Widget::FitToContent(int axis) {
    if (LayoutGroup* group = RunningGroupOf(node())) {
        // Members come first, since the size of a group's content rests on theirs.
        for (Widget* member : group->GatherMembers()) member->FitToContent(axis);
    }
    if (!FitsAlong(axis)) return;
    _contentSize[axis] = 0.0f;
    // The largest part decides: parts of 120 and 80 give 120, and ownSize() still keeps to a
    // larger `size`.
    for (WidgetPart* part : _parts) _contentSize[axis] = std::max(_contentSize[axis], part->Measure(axis));
    Place();
}

void Widget::LayOut(int axis) {
    LayoutGroup* group = RunningGroupOf(node());
    if (!group) return;
    // The group goes before its members, the reverse of FitToContent: they share out the room that
    // they have been given.
    group->Arrange(axis);
    for (Widget* member : group->members()) member->LayOut(axis);
}

}  // namespace engine
