/*
 * Lays out the child widgets of a node one axis at a time. Gathering fills a member list that
 * measuring and arranging then read, so it has to come first. Measuring returns the extent that
 * the members need with the padding, and arranging writes a start and an extent for each member
 * into its slot and places it. A line group treats the axis it runs along differently from the one
 * across it, while a grid derives both from the member's index.
 */
#include "engine/widgets/layout_group.h"

#include <algorithm>
#include <ranges>

#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace engine {

ENGINE_TYPE(LayoutGroup, WidgetPart) {
    type.Field("padding", &LayoutGroup::padding);
    type.Field("align", &LayoutGroup::align);
}

ENGINE_TYPE(LineGroup, LayoutGroup) {
    type.Field("spacing", &LineGroup::spacing);
    type.Field("reversed", &LineGroup::reversed);
}
ENGINE_TYPE(Row, LineGroup) {}
ENGINE_TYPE(Column, LineGroup) {}

ENGINE_TYPE(Grid, LayoutGroup) {
    type.Field("cellSize", &Grid::cellSize);
    type.Field("spacing", &Grid::spacing);
    type.Field("columns", &Grid::columns);
}

std::span<Widget* const> LayoutGroup::GatherMembers() {
    _members.clear();
    for (Node& child : node().children()) {
        Widget* member = child.activeInHierarchy() ? child.Get<Widget>() : nullptr;
        if (member && !member->ignoreLayout) _members.push_back(member);
    }
    return _members;
}

// Zero marks a filler: a member with no size of its own along this axis that does not fit itself
// to its content either. Margins are left out for it, so its size comes from the group alone.
float LayoutGroup::Demand(const Widget& member, int axis) {
    const float own = member.ownSize()[axis];
    if (own <= 0.0f && !member.FitsAlong(axis)) return 0.0f;
    // Content that happens to be empty still has a size of its own, and must not take what there is.
    return std::max(own + member.margin().total()[axis], std::numeric_limits<float>::min());
}

// Writes one axis of the slot and leaves the other as its own pass set it. The slot is created on
// first use.
void LayoutGroup::Allot(Widget& member, int axis, float start, float extent) {
    Rect& slot = member._slot ? *member._slot : member._slot.emplace();
    (axis == 0 ? slot.x : slot.y) = start;
    (axis == 0 ? slot.width : slot.height) = extent;
    member.Place();
}

// Fillers add nothing but their spacing. Along the line, demands of 50, 0 and 30 with a spacing of
// 10 give 100 before the padding; across it, they give 50.
float LineGroup::Measure(int axis) {
    float extent = 0.0f;
    for (const Widget* member : members()) {
        const float demand = Demand(*member, axis);
        extent = axis == _along ? extent + demand + spacing : std::max(extent, demand);
    }
    // The loop added a spacing after the last member too. With no members there is none to take
    // back.
    if (axis == _along && !members().empty()) extent -= spacing;
    return extent + padding.total()[axis];
}

void LineGroup::Arrange(int axis) {
    if (axis != _along) return ArrangeAcross(axis);

    float spare = widget().rect().size()[axis] - Measure(axis);
    // The exact comparison with zero works because `Demand` returns at least the smallest positive
    // float for a member that is not a filler.
    const auto fillers = std::ranges::count(members(), 0.0f, [&](Widget* member) { return Demand(*member, axis); });
    // Fillers use up the spare room, so it becomes zero and the alignment has nothing left to
    // shift. With 100 to spare and two fillers, each gets 50. If the members overflow, fillers get
    // zero and the negative spare stays, so the alignment decides which end sticks out.
    const float share = fillers > 0 && spare > 0.0f ? std::exchange(spare, 0.0f) / static_cast<float>(fillers) : 0.0f;

    const bool isDownwards = axis == 1;
    // Distance already used from the starting edge: the left in a row, the top in a column. Y
    // grows upwards, hence the flipped fraction.
    float reached = spare * (isDownwards ? 1.0f - ToFraction(align).y : ToFraction(align).x);
    const auto place = [&](Widget* member) {
        const float demand = Demand(*member, axis);
        const float extent = demand > 0.0f ? demand : share;
        Allot(*member, axis, isDownwards ? area().max().y - reached - extent : area().x + reached, extent);
        reached += extent + spacing;
    };
    if (reversed) {
        std::ranges::for_each(members() | std::views::reverse, place);
    } else {
        std::ranges::for_each(members(), place);
    }
}

void LineGroup::ArrangeAcross(int axis) {
    const float room = area().size()[axis];
    for (Widget* member : members()) {
        const float demand = Demand(*member, axis);
        const float extent = demand > 0.0f ? demand : room;
        Allot(*member, axis, area().min()[axis] + (room - extent) * ToFraction(align)[axis], extent);
    }
}

// A row of n cells has n - 1 gaps, so one more spacing on the width makes this a plain division: a
// width of 320 with cells of 100 and a spacing of 10 gives 330 / 110, or 3. The slack keeps
// rounding from losing a column that just fits, and the minimum of 1 protects the divisions by the
// result.
int Grid::CountColumns() const {
    if (columns > 0) return columns;
    constexpr float kSlack = 0.01f;
    return std::max(FloorToInt((area().width + spacing.x + kSlack) / (cellSize.x + spacing.x)), 1);
}

float Grid::Measure(int axis) {
    const int count = static_cast<int>(members().size());
    // Rows are rounded up: 7 members in 3 columns give 6 / 3 + 1 = 3. The row count depends on the
    // width, which must therefore be settled before the height is measured.
    const int cells = count == 0 ? 0 : axis == 0 ? std::min(count, CountColumns()) : (count - 1) / CountColumns() + 1;
    const float extent = static_cast<float>(cells) * (cellSize + spacing)[axis] - spacing[axis];
    return std::max(extent, 0.0f) + padding.total()[axis];
}

void Grid::Arrange(int axis) {
    const float extent = Measure(axis) - padding.total()[axis];
    const float start = area().min()[axis] + (area().size()[axis] - extent) * ToFraction(align)[axis];
    const int columnCount = CountColumns();
    for (int index = 0; Widget * member : members()) {
        const int cell = axis == 0 ? index % columnCount : index / columnCount;
        const float reached = static_cast<float>(cell) * (cellSize + spacing)[axis];
        // Row 0 is at the top, so rows are taken off the far end. Three rows of 100 with a spacing
        // of 10 span 320, which puts row 0 at 220 and row 2 at 0 from the start.
        Allot(*member, axis, axis == 0 ? start + reached : start + extent - reached - cellSize.y, cellSize[axis]);
        ++index;
    }
}

}  // namespace engine
