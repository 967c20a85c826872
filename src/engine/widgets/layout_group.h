#pragma once

#include <span>
#include <vector>

#include "engine/graphics/text_layout.h"
#include "engine/widgets/widget.h"

namespace engine {

/// Places the widgets on its node's active children, whose anchors then count for nothing. After changing one of these
/// fields from code, call `widget().InvalidateLayout()`.
class LayoutGroup : public WidgetPart {
public:
    Insets padding;
    Alignment align = Alignment::Center;  ///< Of the children, where they leave room.

protected:
    std::span<Widget* const> members() const { return _members; }
    /// Inside the padding.
    Rect area() const { return padding.Shrink(widget().rect()); }

    /// A member's own size with its margins, or 0 where it has none and takes what there is.
    static float Demand(const Widget& member, int axis);
    static void Allot(Widget& member, int axis, float start, float extent);

private:
    friend class Widget;

    std::span<Widget* const> GatherMembers();
    virtual void Arrange(int axis) = 0;

    std::vector<Widget*> _members;  ///< Good only while the layout is being worked out.
};

/// Children without a size along the line share what the others leave; those without one across it fill that.
class LineGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool reversed = false;  ///< Starts from the far end: right to left in a row, bottom to top in a column.

    float Measure(int axis) override;

protected:
    explicit LineGroup(int along) : _along(along) {}

private:
    void Arrange(int axis) override;
    void ArrangeAcross(int axis);

    int _along;
};

/// From left to right.
class Row final : public LineGroup {
public:
    Row() : LineGroup(0) {}
};

/// From top to bottom.
class Column final : public LineGroup {
public:
    Column() : LineGroup(1) {}
};

/// Equal cells, in rows from the top left.
class Grid final : public LayoutGroup {
public:
    Vec2 cellSize{100.0f};
    Vec2 spacing;
    int columns = 0;  ///< 0 for as many as fit.

    float Measure(int axis) override;

private:
    void Arrange(int axis) override;
    int CountColumns() const;
};

}  // namespace engine
