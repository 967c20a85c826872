/*
 * Draws lines and trails as a chain of quads through points that the derived class lists in
 * `ListPoints`. Both `bounds` and `Draw` fetch them through `points()`, and each point's `along`
 * picks its width and colour. A line takes `along` from the length covered so far. A trail leaves
 * marks in `OnLateFrame` and takes it from their age.
 */
#include "engine/graphics/line_renderer.h"

#include "engine/core/clock.h"
#include "engine/core/registry.h"
#include "engine/graphics/draw_queue.h"
#include "engine/scene/application.h"
#include "engine/scene/node.h"

namespace engine {

ENGINE_TYPE(StripRenderer, Renderer) {
    type.Field("startWidth", &StripRenderer::startWidth);
    type.Field("endWidth", &StripRenderer::endWidth);
    type.Field("color", &StripRenderer::color);
    type.Field("look", &StripRenderer::look);
    type.Field("additive", &StripRenderer::additive);
    type.Field("liesFlat", &StripRenderer::liesFlat);
}

ENGINE_TYPE(LineRenderer, StripRenderer) {
    type.Field("positions", &LineRenderer::positions);
    type.Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

ENGINE_TYPE(TrailRenderer, StripRenderer) {
    type.Field("time", &TrailRenderer::time);
    type.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    type.Field("emitting", &TrailRenderer::emitting);
    type.Method("Clear", &TrailRenderer::Clear);
}

// The span looks into `_points`, which the next call refills, so it must not be kept across one.
// `ListPoints` relies on getting the list empty.
std::span<const StripRenderer::Point> StripRenderer::points() const {
    _points.clear();
    ListPoints(_points);
    return _points;
}

BoundingBox StripRenderer::bounds() const {
    BoundingBox box;
    // Half the greater width, on every axis, covers the band whichever way it faces. Without
    // points the box stays empty.
    for (const Point& point : points()) box.Include(point.position, std::max(startWidth, endWidth) / 2.0f);
    return box;
}

void StripRenderer::Draw(DrawQueue& queue) const {
    const std::span<const Point> path = points();
    const Material& material = MaterialAt(0);
    const DrawState state = EffectState(material, nullptr);
    const Rect cell = EffectSheetCell(look);

    // The direction at a point runs from its previous to its next neighbour, or from the point
    // itself at an end. Quads that meet at a point thus get the same side vector and join without
    // a gap.
    const auto halfWidthAt = [&](std::size_t index) {
        const Vec3 along = path[std::min(index + 1, path.size() - 1)].position - path[index ? index - 1 : 0].position;
        const Vec3 facing = liesFlat ? kUp : queue.viewpoint().position - path[index].position;
        // At right angles to both the band and the view. With widths from 0.2 to 0, a point at
        // 0.25 is 0.15 wide and reaches 0.075 to each side.
        return Normalized(Cross(facing, along)) * (Lerp(startWidth, endWidth, path[index].along) / 2.0f);
    };
    // Fewer than two points draw nothing, and an empty path is never indexed.
    for (std::size_t index = 1; index < path.size(); ++index) {
        const Point& from = path[index - 1];
        const Point& to = path[index];
        const Vec3 fromSide = halfWidthAt(index - 1);
        const Vec3 toSide = halfWidthAt(index);
        const Color32 fromColor = EffectColor(material, color.Evaluate(from.along), additive);
        const Color32 toColor = EffectColor(material, color.Evaluate(to.along), additive);
        const auto mapped = [&](Vec2 uv) { return uv * material.textureScale + material.textureOffset; };
        // A material's texture is spread along the whole band. The sheet's cell is sampled only
        // down its middle column, hence the width of 0.
        const Rect uv = material.texture ? Rect::FromCorners(mapped({from.along, 0.0f}), mapped({to.along, 1.0f}))
                                         : Rect{cell.center().x, cell.y, 0.0f, cell.height};
        queue.AddQuad(state,
                      {from.position + fromSide, to.position + toSide, to.position - toSide, from.position - fromSide},
                      uv, {fromColor, toColor, toColor, fromColor});
    }
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    // All the points added take the new position: setting index 4 of a line of two puts 2, 3 and 4
    // there. A negative index gets past this and makes `at` throw.
    if (index >= std::ssize(positions)) positions.resize(index + 1, position);
    positions.at(index) = position;
}

void LineRenderer::ListPoints(std::vector<Point>& points) const {
    float length = 0.0f;
    for (const Vec3& given : positions) {
        // `along` holds the length so far until the total is known. Points at 0, 1 and 4 on an
        // axis end up with 0, 0.25 and 1.
        const Vec3 position = useWorldSpace ? given : node().TransformPoint(given);
        if (!points.empty()) length += Distance(points.back().position, position);
        points.push_back({position, length});
    }
    for (Point& point : points) point.along = InverseLerp(0.0f, length, point.along);
}

void TrailRenderer::OnLateFrame() {
    if (application::isHeadless()) return;
    // One mark that is too old stays, so that the tail can shrink smoothly towards the next.
    while (!_marks.empty() && Clock::time() - _marks[_marks.size() > 1 ? 1 : 0].time > time)
        _marks.erase(_marks.begin());

    const Vec3 position = node().position();
    // A node that stands still leaves no further marks. With `emitting` off, the old ones still
    // age and go.
    if (emitting && (_marks.empty() || Distance(_marks.back().position, position) >= minVertexDistance)) {
        _marks.push_back({position, Clock::time()});
    }
}

void TrailRenderer::OnDisable() {
    StripRenderer::OnDisable();
    // Otherwise a trail enabled again elsewhere could stretch from its old place to the new one.
    Clear();
}

void TrailRenderer::ListPoints(std::vector<Point>& points) const {
    if (_marks.empty() || time <= 0.0f) return;
    // Marks lag behind the node by up to `minVertexDistance`, so its own position starts the band.
    // If it is still on the newest mark, the extra point would only add a segment without length.
    if (emitting && _marks.back().position != node().position()) points.push_back({node().position(), 0.0f});
    for (auto mark = _marks.rbegin(); mark != _marks.rend(); ++mark) {
        // Walked from the newest mark, so `along` rises from the node to the tail. With a time of
        // 0.3, a mark 0.15 seconds old gets 0.5.
        const float age = (Clock::time() - mark->time) / time;
        if (age <= 1.0f) {
            points.push_back({mark->position, age});
        } else if (!points.empty()) {
            const Point last = points.back();
            // Ends the band where the age would be exactly 1. Between a point at 0.8 and a mark at
            // 1.2 that is halfway, so the tail glides instead of jumping from mark to mark.
            points.push_back({Lerp(last.position, mark->position, InverseLerp(last.along, age, 1.0f)), 1.0f});
            return;
        }
    }
}

}  // namespace engine
