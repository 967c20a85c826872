/*
 * Moves a content widget by changing its offset, from drags, the wheel, code or its own momentum.
 * Dragging sets the offset directly, while the late frame step samples its speed; once the finger
 * lifts, that same step carries the speed on, slows it and pulls the content back inside its
 * range. Every move ends in one method that respects the enabled axes and raises the event only on
 * a change.
 */
#include "engine/widgets/scroll_view.h"

#include "engine/core/clock.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Rates are per second.
constexpr float kSpeedSampleRate = 25.0f;
constexpr float kSpringRate = 14.0f;
constexpr float kOvershootFriction = 30.0f;

constexpr float kRestSpeed = 8.0f;
constexpr float kRestDistance = 0.1f;
constexpr float kFurthestStretch = 160.0f;

// The share of a remaining distance to cover in this frame. The exponential makes the result
// independent of the frame rate: at a rate of 14 a frame of 1/60 s covers about 21%, and two
// frames of half that length cover the same.
float Approach(float rate) { return 1.0f - std::exp(-rate * Clock::unscaledDeltaTime()); }

}  // namespace

ENGINE_TYPE(ScrollView, WidgetPart) {
    type.Field("content", &ScrollView::content);
    type.Field("horizontal", &ScrollView::horizontal);
    type.Field("vertical", &ScrollView::vertical);
    type.Field("friction", &ScrollView::friction);
    type.Field("wheelStep", &ScrollView::wheelStep);
    type.Field("onValueChanged", &ScrollView::onValueChanged);
}

Widget& ScrollView::viewport() const { return content && content->parent() ? *content->parent() : widget(); }

Rect ScrollView::Range() const {
    const Rect& view = viewport().rect();
    // Where the content's lower left corner would be in the viewport at an offset of zero.
    const Vec2 restingMin = Vec2(content->node().localPosition()) - content->offset() + content->rect().min();
    const Vec2 spare = view.size() - content->rect().size();
    // The highest offset lines up the lower left corners, and adding the negative spare lines up
    // the upper right ones. Content of 1000 in a view of 400, resting flush at the bottom, ranges
    // from -600 to 0. Content of 100 with a centred pivot has 300 to spare, and both ends meet 150
    // above the bottom.
    const Vec2 highest = view.min() - restingMin + glm::max(spare, 0.0f) * content->pivot();
    return Rect::FromCorners(highest + glm::min(spare, 0.0f), highest);
}

Vec2 ScrollView::Nearest(Vec2 offset) const {
    const Rect range = Range();
    return glm::clamp(offset, range.min(), range.max());
}

void ScrollView::MoveTo(Vec2 offset) {
    const Vec2 current = content->offset();
    const Vec2 next(horizontal ? offset.x : current.x, vertical ? offset.y : current.y);
    if (next == current) return;
    content->setOffset(next);
    onValueChanged.Raise(normalizedPosition());
}

Vec2 ScrollView::normalizedPosition() const {
    if (!content) return {};
    const Rect range = Range();
    const Vec2 offset = content->offset();
    // Runs from the highest offset to the lowest, because pushing the content up or right reveals
    // its bottom left, which is 0.
    return {InverseLerp(range.max().x, range.x, offset.x), InverseLerp(range.max().y, range.y, offset.y)};
}

void ScrollView::setNormalizedPosition(Vec2 position) {
    if (!content) return;
    // The range is computed from rectangles, which must be up to date before it is used.
    Widget::UpdateLayouts();
    StopMovement();
    MoveTo(Range().max() - Range().size() * position);
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
    if (_pointerId || !content) return;
    _pointerId = event.pointerId;
    _lastOffset = content->offset();
    // Takes the finger's place one frame ago, so this frame's movement counts, but what it slipped
    // below the drag threshold does not make the content jump.
    _grip = _lastOffset - viewport().ScreenToLocal(event.position - event.delta);
}

void ScrollView::OnDrag(const PointerEvent& event) {
    if (_pointerId != event.pointerId || !content) return;
    const Vec2 wanted = viewport().ScreenToLocal(event.position) + _grip;
    const Vec2 beyond = wanted - Nearest(wanted);
    // Past the end the content follows at half speed at first and then ever less: 160 too far
    // shows as about 53, and the stretch stays below 160.
    MoveTo(wanted - beyond + beyond / (2.0f + glm::abs(beyond) / kFurthestStretch));
}

void ScrollView::OnEndDrag(const PointerEvent& event) {
    if (_pointerId == event.pointerId) _pointerId.reset();
}

void ScrollView::OnWheel(Vec2 notches) {
    if (!content || _pointerId) return;
    StopMovement();
    // If only the horizontal axis scrolls, an ordinary vertical wheel drives it as well.
    const Vec2 step = vertical ? -notches : Vec2(notches.y - notches.x, 0.0f);
    MoveTo(Nearest(content->offset() + step * wheelStep));
}

void ScrollView::OnLateFrame() {
    const float seconds = Clock::unscaledDeltaTime();
    if (!content || seconds <= 0.0f) return;
    Widget::UpdateLayouts();
    Vec2 offset = content->offset();
    if (_pointerId) {
        const Vec2 speed = (offset - std::exchange(_lastOffset, offset)) / seconds;
        // Smoothing evens out jerky samples. A finger that rests before lifting feeds in zeros, so
        // the content is not flung.
        _velocity = Lerp(_velocity, speed, Approach(kSpeedSampleRate));
        return;
    }

    const Vec2 nearest = Nearest(offset);
    for (int axis = 0; axis < 2; ++axis) {
        const float beyond = offset[axis] - nearest[axis];
        const bool isOutside = std::abs(beyond) > kRestDistance;
        _velocity[axis] *= 1.0f - Approach(isOutside ? kOvershootFriction : friction);
        // Exponential decay alone would creep on without reaching zero.
        if (std::abs(_velocity[axis]) < kRestSpeed) _velocity[axis] = 0.0f;
        offset[axis] += _velocity[axis] * seconds - (isOutside ? beyond * Approach(kSpringRate) : 0.0f);
        // Close enough to the end, the spring is off and the last bit is removed at once, so that
        // the content comes to rest exactly on the limit.
        if (!isOutside && std::abs(beyond) > kRestDistance / 10.0f) offset[axis] -= beyond;
    }
    MoveTo(offset);
}

void ScrollView::OnDisable() {
    _pointerId.reset();
    StopMovement();
    WidgetPart::OnDisable();
}

}  // namespace engine
