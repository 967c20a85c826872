#include "ui/hud/overhead_spacer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/geometry.h"
#include "engine/scene/node.h"
#include "engine/widgets/text.h"
#include "engine/widgets/widget.h"
#include "ui/hud/billboard.h"

namespace kestrelfall {
namespace {

// Of the remaining way, each second: making room, by rising or by standing aside, is urgent, and closing up is not.
constexpr float kRiseRate = 36.0f;
constexpr float kSinkRate = 12.0f;

// What a way aside costs for each unit of a way up or down, out of a panel.
constexpr float kAsideCost = 2.0f;

// Between two that are sized by their text, so that each reads as a number of its own.
constexpr float kTextGap = 16.0f;

// Where the first few of a fan go, in widths across and heights up from the oldest; the rest stack above them.
constexpr std::array<engine::Vec2, 6> kFanSlots{
    {{0.0f, 0.0f}, {1.0f, 0.75f}, {1.0f, -0.75f}, {2.0f, 0.0f}, {2.0f, 1.5f}, {2.0f, -1.5f}}};

struct Crowd {
    std::vector<OverheadSpacer*> spacers;  // From the bottom of the screen.
    std::vector<OverheadKeepOut*> panels;
    std::vector<engine::Rect> panelRects;  // Of this frame, kept to spare the allocation,
    std::vector<OverheadSpacer*> pushed;   // as are those that a panel has pushed,
    std::vector<OverheadSpacer*> drawn;    // and those stacked, from the lowest as drawn,
    std::vector<OverheadSpacer*> gone;     // and those that have gone past a panel at once,
    std::vector<char> labelsCovered;       // and which labels were covered before one made its way past the rest.
    int arrangedFrame = -1;
};

engine::Global<Crowd> crowd;

// Less than this is a bar that rests against a panel, as rounding leaves it.
constexpr float kTouch = 0.5f;

bool Covers(const engine::Rect& box, std::span<const engine::Rect> panels) {
    return std::ranges::any_of(panels, [&](const engine::Rect& panel) {
        const engine::Rect overlap = box.Intersection(panel);
        return overlap.width > kTouch && overlap.height > kTouch;
    });
}

/// Stable, and in place: a stable sort would allocate in every frame. The lists are short and mostly sorted already.
template <class Key>
void SortBy(std::vector<OverheadSpacer*>& list, Key key) {
    for (auto next = list.begin(); next != list.end(); ++next) {
        std::rotate(std::ranges::upper_bound(list.begin(), next, key(*next), {}, key), next, next + 1);
    }
}

/// The widget's rectangle in the units of the spacers' anchors: screen heights times the billboards' units.
std::optional<engine::Rect> ScreenRectOf(const OverheadKeepOut& panel, const engine::Camera& camera, float units) {
    auto* widget = panel.node().Get<engine::Widget>();
    const engine::Rect pixels = camera.pixelRect();
    if (!widget || !panel.node().activeInHierarchy() || pixels.height <= 0.0f) return std::nullopt;
    engine::Vec2 min(engine::kInfinity);
    engine::Vec2 max(-engine::kInfinity);
    for (const engine::Vec3& corner : widget->worldCorners()) {
        const engine::Vec2 point = (engine::Vec2(corner) - pixels.min()) / pixels.height * units;
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    return engine::Rect::FromCorners(min, max);
}

}  // namespace

ENGINE_TYPE(OverheadSpacer, engine::Component) {
    type.Field("group", &OverheadSpacer::group);
    type.Field("width", &OverheadSpacer::width);
    type.Field("widthOf", &OverheadSpacer::widthOf);
    type.Field("bottom", &OverheadSpacer::bottom);
    type.Field("top", &OverheadSpacer::top);
    type.Field("label", &OverheadSpacer::label);
    type.Field("labelHeight", &OverheadSpacer::labelHeight);
    type.Field("badge", &OverheadSpacer::badge);
    type.Field("fansOut", &OverheadSpacer::fansOut);
    type.Field("offset", &OverheadSpacer::offset);
}

void OverheadSpacer::OnEnable() {
    _shift = {};
    _fanSlot = -1;
    _isNew = true;
    crowd->spacers.push_back(this);
}

void OverheadSpacer::OnDisable() {
    std::erase(crowd->spacers, this);
    SettleBack();
}

void OverheadSpacer::OnLateFrame() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || std::exchange(crowd->arrangedFrame, engine::Clock::frame()) == engine::Clock::frame()) return;
    ArrangeAll(*camera);
}

bool OverheadSpacer::showsLabel() const { return label && label->node().activeInHierarchy(); }

void OverheadSpacer::ArrangeAll(const engine::Camera& camera) {
    auto& spacers = crowd->spacers;
    float units = 720.0f;
    for (OverheadSpacer* spacer : spacers) {
        spacer->SettleBack();
        const engine::Node& node = spacer->node();
        const engine::Vec3 seen = camera.WorldToViewportPoint(node.position());
        units = node.Get<Billboard>()->unitsPerScreenHeight;
        spacer->_anchor = engine::Vec2(seen.x * camera.aspect(), seen.y) * units;
        spacer->_wantedShift = {};
        spacer->_isLabelCovered = false;
        spacer->MeasureParts();
    }
    for (OverheadSpacer* spacer : spacers) {
        if (spacer->fansOut) spacer->TakeFanSlot();
    }

    std::vector<engine::Rect>& panels = crowd->panelRects;
    panels.clear();
    for (const OverheadKeepOut* panel : crowd->panels) {
        if (const auto rect = ScreenRectOf(*panel, camera, units)) panels.push_back(*rect);
    }
    const engine::Rect screen{0.0f, 0.0f, camera.aspect() * units, units};
    // Beyond each edge of the screen lies one more, which keeps in those whose character is on the screen: a bar that
    // stands out over the edge is cut off, and its name lost. Those whose character is off it stay out of sight.
    const std::size_t hudPanels = panels.size();
    const float beyond = screen.width + screen.height;
    panels.push_back({screen.x - beyond, screen.max().y, screen.width + 2.0f * beyond, beyond});
    panels.push_back({screen.x - beyond, screen.y - beyond, screen.width + 2.0f * beyond, beyond});
    panels.push_back({screen.x - beyond, screen.y, beyond, screen.height});
    panels.push_back({screen.max().x, screen.y, beyond, screen.height});
    const auto keepOff = [&](OverheadSpacer* spacer) {
        const std::size_t count = screen.Contains(spacer->_anchor) ? panels.size() : hudPanels;
        for (std::size_t panel = 0; panel < count; ++panel) spacer->KeepOff(panels[panel], panels, screen);
    };
    // Those that stand under a panel line up away from it, rather than up into it.
    for (OverheadSpacer* spacer : spacers) {
        spacer->_pushed = {};
        keepOff(spacer);
    }
    const auto isPushed = [](const OverheadSpacer* spacer) { return spacer->_pushed != engine::Vec2(); };

    // Part of the last lift counts, so that two who stand level do not keep changing places. What the panels did
    // does not: the order in which they pushed would swap those that they push.
    const auto height = [](const OverheadSpacer* spacer) {
        return spacer->_anchor.y + spacer->_wantedShift.y + 0.5f * spacer->_lift;
    };
    SortBy(spacers, height);
    for (auto upper = spacers.begin(); upper != spacers.end(); ++upper) {
        const float rest = (*upper)->_wantedShift.y;
        (*upper)->_isStacked = !isPushed(*upper);
        if ((*upper)->_isStacked) {
            for (auto lower = spacers.begin(); lower != upper; ++lower) {
                if (!isPushed(*lower)) (*upper)->StackOn(**lower);
            }
        }
        (*upper)->_lift = (*upper)->_wantedShift.y - rest;
        keepOff(*upper);  // A stack that has grown into a panel.
    }
    // A badge that has come out in place of a name, beside a panel.
    for (OverheadSpacer* spacer : spacers) {
        if (spacer->_isLabelCovered) keepOff(spacer);
    }

    // Those that stood nearest the panel go first, so that the rest line up beyond them in the order they stood in.
    std::vector<OverheadSpacer*>& pushed = crowd->pushed;
    pushed.clear();
    std::ranges::copy_if(spacers, std::back_inserter(pushed), isPushed);
    const auto stood = [](const OverheadSpacer* spacer) {
        return glm::dot(spacer->_anchor + spacer->_wantedShift - spacer->_pushed, glm::sign(spacer->_pushed));
    };
    SortBy(pushed, stood);
    for (OverheadSpacer* spacer : pushed) {
        const std::span<const engine::Rect> all = panels;
        const std::span<const engine::Rect> hud = all.first(hudPanels);
        spacer->MakeWayPastOthers(screen.Contains(spacer->_anchor) ? all : hud, hud);
    }
    for (OverheadSpacer* spacer : spacers) spacer->Ease();

    // Where they are going covers nothing, but on the way there one that rises fast would pass through one that
    // sinks slowly, as when the numbers of two targets side by side change places: as they are drawn, the upper of
    // two rises at once clear of the lower, and so none passes through another.
    std::vector<OverheadSpacer*>& drawn = crowd->drawn;
    drawn.clear();
    std::ranges::copy_if(spacers, std::back_inserter(drawn), &OverheadSpacer::_isStacked);
    SortBy(drawn, [](const OverheadSpacer* spacer) { return spacer->drawnBox().y; });
    for (auto upper = drawn.begin(); upper != drawn.end(); ++upper) {
        for (auto lower = drawn.begin(); lower != upper; ++lower) (*upper)->StayAbove(**lower);
    }
    // Nor does any pass under a panel on its way, as one that walks in over the top of the screen would on its way
    // down past the scoreboard, or a number that rises clear of another: its name or digits would be lost there for a
    // few frames. It goes at once to where it is going, which is clear of the panels and of the others' places, and
    // so does any that it would then cover.
    std::vector<OverheadSpacer*>& gone = crowd->gone;
    gone.clear();
    const std::span<const engine::Rect> hud = std::span(panels).first(hudPanels);
    for (std::size_t before = ~std::size_t{}; gone.size() != before;) {
        before = gone.size();
        for (OverheadSpacer* spacer : spacers) {
            if (spacer->GoesPastPanels(hud, gone)) gone.push_back(spacer);
        }
    }
    for (OverheadSpacer* spacer : spacers) spacer->Slide(camera);
}

void OverheadSpacer::StayAbove(const OverheadSpacer& lower) {
    if (group != lower.group) return;
    const engine::Rect theirs = lower.drawnBox();
    const engine::Rect own = drawnBox();
    if (own.Intersection(theirs).isEmpty()) return;
    _shift.y += theirs.max().y - own.y;
}

// The slots are kept about the first of the fan, as long as it is shown: where each number of one target starts out
// varies a little, and a fan about each one's own start would fill the gaps that it leaves.
void OverheadSpacer::TakeFanSlot() {
    const auto holderOf = [this](int slot) {
        return std::ranges::find_if(crowd->spacers, [&](const OverheadSpacer* other) {
            const engine::Vec2 apart = glm::abs(other->_anchor - _anchor);
            const bool isNear = apart.x < width && apart.y < top - bottom;
            return other != this && other->fansOut && other->group == group && other->_fanSlot == slot && isNear;
        });
    };
    if (_fanSlot < 0) {
        while (holderOf(++_fanSlot) != crowd->spacers.end()) {
        }
    }
    const auto slot = static_cast<std::size_t>(_fanSlot);
    if (slot >= kFanSlots.size()) return;
    // The first of a fan is its origin. Whether another is near depends on the width of each, so the first of one
    // may find the first of another near it, which does not make that its origin.
    const auto first = slot == 0 ? crowd->spacers.end() : holderOf(0);
    const engine::Vec2 origin = first == crowd->spacers.end() ? _anchor : (*first)->_anchor;
    _wantedShift = origin + kFanSlots[slot] * engine::Vec2(width, top - bottom) - _anchor;
}

// Measured at rest, before anything has moved it this frame.
void OverheadSpacer::MeasureParts() {
    if (widthOf && widthOf->node().activeInHierarchy() && widthOf->text() != _measuredText) {
        _measuredText = widthOf->text();
        width = widthOf->Measure(0) + kTextGap;
    }
    auto* widget = badge ? badge->Get<engine::Widget>() : nullptr;
    if (!widget) return;
    _badgeMin = engine::Vec2(engine::kInfinity);
    _badgeMax = engine::Vec2(-engine::kInfinity);
    for (const engine::Vec3& corner : widget->worldCorners()) {
        const engine::Vec2 local(node().InverseTransformPoint(corner));
        _badgeMin = glm::min(_badgeMin, local);
        _badgeMax = glm::max(_badgeMax, local);
    }
}

void OverheadSpacer::StackOn(OverheadSpacer& lower) {
    if (group != lower.group) return;
    // A name that the one above would cover gives way to the badge, which must then stay in sight too.
    const bool lowerYields = lower.badge && lower.showsLabel();
    const engine::Rect theirs = lowerYields ? lower.boxOf(false) : lower.visibleBox();
    const engine::Rect own = visibleBox();
    if (own.max().x <= theirs.x || theirs.max().x <= own.x) return;
    const float overlap = theirs.max().y - (own.y - _wantedShift.y);
    _wantedShift.y = std::max(_wantedShift.y, overlap);
    lower._isLabelCovered |= lowerYields && _wantedShift.y - overlap < lower.labelHeight;
}

// Out by the shortest way that stays on the screen: a bar that has risen under the score panel goes down, and one
// by the minimap aside. One way out of a panel that leads into another, as from the clock into the banner below it,
// goes on past that one too. A way aside counts double: a bar far beside its character reads as another's, and one
// that walks under a wide panel would otherwise swap sides for below, and back, as it goes.
void OverheadSpacer::KeepOff(const engine::Rect& panel, std::span<const engine::Rect> panels,
                             const engine::Rect& screen) {
    const engine::Rect own = visibleBox();
    if (own.Intersection(panel).isEmpty()) return;
    // Down, up, left and right, from where it stands now.
    const auto out = [&](const engine::Rect& of, std::size_t side) {
        const std::array<engine::Vec2, 4> ways{{{0.0f, of.y - own.max().y},
                                                {0.0f, of.max().y - own.y},
                                                {of.x - own.max().x, 0.0f},
                                                {of.max().x - own.x, 0.0f}}};
        return ways[side];
    };
    std::array<engine::Vec2, 4> ways{};
    for (std::size_t side = 0; side < ways.size(); ++side) {
        engine::Vec2& way = ways[side];
        way = out(panel, side);
        // Each panel that it would land on is one that it has not yet passed, so the way only grows.
        for (std::size_t tries = 0; tries < panels.size(); ++tries) {
            const engine::Rect moved = engine::Rect::FromCorners(own.min() + way, own.max() + way);
            const auto next = std::ranges::find_if(
                panels, [&](const engine::Rect& other) { return !moved.Intersection(other).isEmpty(); });
            if (next == panels.end()) break;
            way = out(*next, side);
        }
    }
    const auto cost = [&](engine::Vec2 way) {
        const engine::Vec2 min = own.min() + way;
        const engine::Vec2 max = own.max() + way;
        const bool staysOn =
            min.x >= screen.x && min.y >= screen.y && max.x <= screen.max().x && max.y <= screen.max().y;
        return std::abs(way.y) + kAsideCost * std::abs(way.x) + (staysOn ? 0.0f : engine::kInfinity);
    };
    engine::Vec2 way = *std::ranges::min_element(ways, {}, cost);
    // In a corner of the screen every way out runs on over an edge: it only comes back onto the screen, with its
    // bottom, which holds what must be seen, on it first. Where it is on the screen already, it stays over the panel.
    if (cost(way) == engine::kInfinity && screen.Contains(_anchor)) {
        way = glm::clamp(own.min(), screen.min(), glm::max(screen.min(), screen.max() - own.size())) - own.min();
    }
    _wantedShift += way;
    _pushed += way;
}

engine::Rect OverheadSpacer::boxOf(bool withLabel) const { return boxOf(withLabel, _wantedShift); }

engine::Rect OverheadSpacer::boxOf(bool withLabel, engine::Vec2 shift) const {
    const engine::Vec2 at = _anchor + shift;
    const float height = top + (withLabel ? labelHeight : 0.0f);
    engine::Vec2 min(at.x + offset.x - 0.5f * width, at.y + offset.y + bottom);
    engine::Vec2 max(at.x + offset.x + 0.5f * width, at.y + offset.y + height);
    if (!withLabel && badge && showsLabel()) {
        min = glm::min(min, at + _badgeMin);
        max = glm::max(max, at + _badgeMax);
    }
    return engine::Rect::FromCorners(min, max);
}

engine::Rect OverheadSpacer::visibleBox() const { return boxOf(showsLabel() && !_isLabelCovered); }

engine::Rect OverheadSpacer::drawnBox() const { return boxOf(showsLabel() && !_isLabelCovered, _shift); }

// Two that a panel has pushed to its edge would meet there, as would one pushed onto another that stands clear of
// it: it goes on the same way until it covers none of its group, and so keeps its place in the stack. A name that
// would then be covered gives way to its badge, where there is one; otherwise it keeps its room. Where that way leads
// onto another panel, as from beside the minimap onto the score panel, or over an edge, it goes round the others below
// them, with its badge or else with its name, or else above them. A way counts only where neither it nor a badge that
// comes out on it covers a panel or an edge; where none does, one that covers only an edge does, and where none does
// either, it goes on the push's way.
void OverheadSpacer::MakeWayPastOthers(std::span<const engine::Rect> panels, std::span<const engine::Rect> hud) {
    std::vector<char>& covered = crowd->labelsCovered;
    covered.clear();
    for (const OverheadSpacer* spacer : crowd->spacers) covered.push_back(spacer->_isLabelCovered);
    const engine::Vec2 start = _wantedShift;
    const auto restore = [&] {
        for (std::size_t index = 0; index < covered.size(); ++index) {
            crowd->spacers[index]->_isLabelCovered = covered[index] != 0;
        }
        _wantedShift = start;
    };
    struct Way {
        engine::Vec2 along;
        bool mayYield;
    };
    const std::array<Way, 4> ways{
        {{glm::sign(_pushed), true}, {{0.0f, -1.0f}, true}, {{0.0f, -1.0f}, false}, {{0.0f, 1.0f}, true}}};
    const auto clearOf = [&](std::span<const engine::Rect> keptOff) {
        return [&, keptOff](const Way& way) {
            restore();
            MakeWayAlong(way.along, way.mayYield);
            if (Covers(visibleBox(), keptOff)) return false;
            for (std::size_t index = 0; index < covered.size(); ++index) {
                const OverheadSpacer& other = *crowd->spacers[index];
                if (other._isLabelCovered && covered[index] == 0 && Covers(other.visibleBox(), keptOff)) return false;
            }
            return true;
        };
    };
    if (std::ranges::none_of(ways, clearOf(panels)) && std::ranges::none_of(ways, clearOf(hud))) {
        restore();
        MakeWayAlong(ways.front().along, true);
    }
    _pushed = {};
}

void OverheadSpacer::MakeWayAlong(engine::Vec2 along, bool mayYield) {
    for (std::size_t tries = 0; tries <= 2 * crowd->spacers.size(); ++tries) {
        const auto covered = std::ranges::find_if(crowd->spacers, [&](const OverheadSpacer* other) {
            return other != this && other->group == group && other->_pushed == engine::Vec2() &&
                   !visibleBox().Intersection(other->visibleBox()).isEmpty();
        });
        if (covered == crowd->spacers.end()) break;
        OverheadSpacer& other = **covered;
        // Whichever ends up lower has its name covered.
        OverheadSpacer& lower = along.y < 0.0f ? *this : other;
        const bool lowerYields = mayYield && along.y != 0.0f && lower.badge && lower.showsLabel();
        const engine::Rect own = along.y < 0.0f && lowerYields ? boxOf(false) : visibleBox();
        const engine::Rect theirs = along.y > 0.0f && lowerYields ? other.boxOf(false) : other.visibleBox();
        const engine::Vec2 way = along.y < 0.0f   ? engine::Vec2(0.0f, theirs.y - own.max().y)
                                 : along.y > 0.0f ? engine::Vec2(0.0f, theirs.max().y - own.y)
                                 : along.x < 0.0f ? engine::Vec2(theirs.x - own.max().x, 0.0f)
                                                  : engine::Vec2(theirs.max().x - own.x, 0.0f);
        if (glm::dot(way, along) > 0.0f) _wantedShift += way;
        if (lowerYields) lower._isLabelCovered = true;
    }
}

void OverheadSpacer::SettleBack() { node().setLocalPosition(node().localPosition() - std::exchange(_moved, {})); }

void OverheadSpacer::Ease() {
    // One that has just come out starts where it has room, rather than sliding there across the others.
    const float rate = std::exchange(_isNew, false)                      ? engine::kInfinity
                       : glm::length(_wantedShift) > glm::length(_shift) ? kRiseRate
                                                                         : kSinkRate;
    _shift = engine::LerpUnclamped(_shift, _wantedShift, std::min(1.0f, rate * engine::Clock::unscaledDeltaTime()));
}

bool OverheadSpacer::GoesPastPanels(std::span<const engine::Rect> panels, std::span<OverheadSpacer* const> gone) {
    if (_shift == _wantedShift) return false;
    const engine::Rect drawn = drawnBox();
    const bool isInTheWay = Covers(drawn, panels) || std::ranges::any_of(gone, [&](const OverheadSpacer* other) {
                                return other->group == group && !drawn.Intersection(other->drawnBox()).isEmpty();
                            });
    if (!isInTheWay || Covers(visibleBox(), panels)) return false;
    _shift = _wantedShift;
    return true;
}

void OverheadSpacer::Slide(const engine::Camera& camera) {
    if (label) label->setEnabled(!_isLabelCovered);
    if (badge) badge->SetActive(_isLabelCovered);
    const engine::Vec3 rest = node().localPosition();
    const engine::Node& eye = camera.node();
    node().setPosition(node().position() + (eye.up() * _shift.y + eye.right() * _shift.x) * node().worldScale().y);
    _moved = node().localPosition() - rest;
}

ENGINE_TYPE(OverheadKeepOut, engine::Component) {}

void OverheadKeepOut::OnEnable() { crowd->panels.push_back(this); }

void OverheadKeepOut::OnDisable() { std::erase(crowd->panels, this); }

}  // namespace kestrelfall
