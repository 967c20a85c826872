#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/core/enum.h"
#include "engine/graphics/geometry.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas;
class CanvasDrawList;
class Widget;
struct CanvasPlacement;

/// The two points of the parent's rectangle to which a widget is tied, from (0, 0) at its bottom left to (1, 1). Where
/// they lie apart, the widget stretches between them. In data also a name: "TopLeft", "Center", "StretchBottom".
struct Anchor {
    Vec2 min{0.5f};
    Vec2 max{0.5f};
};

/// In data: one number for all sides, [horizontal, vertical], or [left, top, right, bottom].
struct Insets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    Vec2 total() const { return {left + right, top + bottom}; }
    Rect Shrink(const Rect& rect) const {
        return Rect::FromCorners(rect.min() + Vec2(left, bottom), rect.max() - Vec2(right, top));
    }
};

/// The axes along which a widget takes the size of its text, or of the children that its layout group arranges.
enum class Fit { None, Width, Height, Both };
ENGINE_ENUM(Fit, None, Width, Height, Both)

/// The base of what gives a widget its look or behaviour. A node that lacks a `Widget` gets one, which fills its
/// parent. Subclasses that override the enable and disable hooks call these too.
class WidgetPart : public Component {
public:
    Widget& widget() const;

    void OnEnable() override;
    void OnDisable() override;

    /// Changes how this widget and all below it are drawn. It runs before any part of the widget draws.
    virtual void Influence(CanvasPlacement&) const {}
    virtual void Draw(CanvasDrawList&, const CanvasPlacement&) {}
    /// False to let a pointer at that local point pass through this widget and all below it.
    virtual bool Admits(Vec2) const { return true; }
    virtual bool Catches(Vec2) const { return false; }
    /// The size that its content needs along axis 0 or 1. Widths are final by the time that heights are asked for.
    virtual float Measure(int /*axis*/) { return 0.0f; }

private:
    mutable Ref<Widget> _widget;
};

/// A node's rectangle on a canvas. It keeps its node's position at its pivot; moving the node moves the offset.
/// Nodes without a widget may stand between a widget and its parent, whose rectangle they hand on.
class Widget final : public Component {
public:
    Fit fit = Fit::None;        ///< `size` is then the least that it takes.
    bool ignoreLayout = false;  ///< Keeps to its anchor, even as the child of a layout group.

    /// Without one it fills its parent, unless it has a size: then it is centred.
    Anchor anchor() const { return _anchor.value_or(Anchor{Vec2(0.0f), Vec2(1.0f)}); }
    void setAnchor(Anchor anchor);
    /// The point of the rectangle about which it turns and scales. By default the middle of the anchor, so that a
    /// widget anchored to a corner lies inside that corner.
    Vec2 pivot() const { return _pivot.value_or((anchor().min + anchor().max) * 0.5f); }
    void setPivot(Vec2 pivot);
    /// On top of the distance between the anchor's points.
    Vec2 size() const { return _size; }
    void setSize(Vec2 size);
    /// The anchored position: from where the anchor, or the layout group, would put it.
    Vec2 offset() const;
    void setOffset(Vec2 offset);
    /// Comes off the parent's rectangle before the anchor is applied.
    const Insets& margin() const { return _margin; }
    void setMargin(Insets margin);

    /// In the node's own space. Anchors act at once; layout groups and `fit` after the late hooks.
    const Rect& rect();
    /// Bottom left, top left, top right, bottom right. On an overlay canvas the world is measured in screen pixels.
    std::array<Vec3, 4> worldCorners();
    Vec3 worldCenter();

    Widget* parent() const;
    /// The nearest one, on this node or above it.
    Canvas* canvas() const;

    /// Where a screen point falls on this widget's plane.
    Vec3 ScreenToWorld(Vec2 point) const;
    Vec2 ScreenToLocal(Vec2 point) const;
    Vec2 WorldToScreen(Vec3 point) const;

    /// Has the layout that depends on this widget's content worked out anew after the late hooks.
    void InvalidateLayout();
    /// Does now what would be done then.
    static void UpdateLayouts();

    /// The enabled ones.
    const std::vector<WidgetPart*>& parts() const { return _parts; }

    void OnEnable() override;
    void OnDisable() override;
    void OnRearranged() override;

private:
    ENGINE_FRIEND(Widget);
    friend class Canvas;
    friend class LayoutGroup;
    friend class WidgetPart;

    bool FitsAlong(int axis) const { return fit == Fit::Both || fit == (axis == 0 ? Fit::Width : Fit::Height); }
    /// Its size, or its content's, without what it gains by stretching.
    Vec2 ownSize() const { return glm::max(_size, _contentSize); }
    bool isArranged() const;

    void Place();
    void SetRect(Vec2 size, Vec2 pivot);
    void LayOut(int axis);
    void FitToContent(int axis);

    std::optional<Anchor> _anchor;
    std::optional<Vec2> _pivot;
    Vec2 _size;
    Vec2 _offset;
    Insets _margin;
    Vec2 _placedAt;  ///< The position last given to the node. Whatever it has moved since counts as offset.

    Vec2 _contentSize{-kInfinity};
    std::optional<Rect> _slot;  ///< What the parent's layout group has allotted.
    std::optional<Rect> _rect;
    Ref<Widget> _placedIn;
    std::vector<WidgetPart*> _parts;
    bool _isLayoutPending = false;
};

}  // namespace engine
