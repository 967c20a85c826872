/*
 * Remembers where each enabled hitbox was and tests rays against the place where clients drew it
 * at a past frame. `Record` writes poses into a ring indexed by frame number, and `PosesAround`
 * picks the two updates that a frame lies between, for `PoseAt` and `DisplacementAt` to blend.
 * `Raycast` moves the ray into the space of that pose, where the shapes are intersected as
 * stretches of a line. The ring counts only while `_firstFrame` is set, which disabling the hitbox
 * undoes.
 */
#include "engine/net/hitbox.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/net/state.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

/// The stretch of a line that lies inside a convex shape. Empty when `enter` is past `leave`.
struct Stretch {
    // By default the whole line, which leaves any other stretch unchanged in `Within`.
    float enter = -kInfinity;
    float leave = kInfinity;

    // 1 to 5 within 3 to 9 gives 3 to 5; 1 to 2 within 4 to 6 gives enter 4 and leave 2, which is
    // empty.
    Stretch Within(Stretch other) const { return {std::max(enter, other.enter), std::min(leave, other.leave)}; }
    /// Infinity when the ray, which is the line from 0 on, misses.
    float distance() const { return enter <= leave && leave >= 0.0f ? std::max(enter, 0.0f) : kInfinity; }
};
constexpr Stretch kNowhere{kInfinity, -kInfinity};
constexpr float kParallel = 1e-9f;

Stretch InSlab(float origin, float direction, float halfWidth) {
    // Such a line never crosses the faces, and the divisions below would blow up: it lies inside
    // for its whole length or not at all.
    if (std::abs(direction) < kParallel) return std::abs(origin) <= halfWidth ? Stretch() : kNowhere;
    // From -3 in direction 1 with half width 1, the faces are at 2 and 4. From 3 in direction -1
    // they come out as 4 and 2, hence the sorting.
    const float first = (-halfWidth - origin) / direction;
    const float second = (halfWidth - origin) / direction;
    return {std::min(first, second), std::max(first, second)};
}

/// With both vectors flattened, this is the endless upright cylinder.
Stretch InBall(Vec3 origin, Vec3 direction, float radius) {
    const float speedSquared = LengthSquared(direction);
    // A vertical ray, once flattened, has no direction left and ends up here.
    if (speedSquared < kParallel) return Length(origin) <= radius ? Stretch() : kNowhere;
    const float nearest = -Dot(origin, direction) / speedSquared;
    const float slack = radius * radius - LengthSquared(origin + direction * nearest);
    if (slack < 0.0f) return kNowhere;
    // Dividing by the squared speed keeps the result in units of the direction given, even when
    // flattening has shortened it, so it can be combined with that of `InSlab`.
    const float half = std::sqrt(slack / speedSquared);
    return {nearest - half, nearest + half};
}

float DistanceToBox(const Ray& ray, Vec3 halfSize) {
    Stretch inside;
    for (int axis = 0; axis < 3; ++axis) {
        inside = inside.Within(InSlab(ray.origin[axis], ray.direction[axis], halfSize[axis]));
    }
    return inside.distance();
}

float DistanceToCapsule(const Ray& ray, float radius, float height) {
    // From the middle to the centre of each cap: height 2 and radius 0.5 give 0.5. A height below
    // twice the radius gives 0, which is a sphere.
    const float reach = std::max(height / 2 - radius, 0.0f);
    const Stretch side = InBall(Flattened(ray.origin), Flattened(ray.direction), radius);
    // The capsule is its cylinder and two balls together, so the nearest of the three hits counts.
    return std::min({side.Within(InSlab(ray.origin.y, ray.direction.y, reach)).distance(),
                     InBall(ray.origin - kUp * reach, ray.direction, radius).distance(),
                     InBall(ray.origin + kUp * reach, ray.direction, radius).distance()});
}

}  // namespace

ENGINE_TYPE(NetworkHitbox, Component) {
    type.Field("shape", &NetworkHitbox::shape);
    type.Field("center", &NetworkHitbox::center);
    type.Field("size", &NetworkHitbox::size);
    type.Field("radius", &NetworkHitbox::radius);
    type.Field("height", &NetworkHitbox::height);
    type.Field("body", &NetworkHitbox::body);
}

void NetworkHitbox::OnEnable() {
    // Kept because `network()` may name another layer by the time of `OnDisable`.
    _network = network();
    _network->_hitboxes.emplace_back(this);
}

void NetworkHitbox::OnDisable() {
    if (_network) std::erase(_network->_hitboxes, this);
    Forget();
}

NetworkHitbox::Pose NetworkHitbox::livePose() const {
    // A mirrored node has a negative scale, which would turn the sizes negative.
    return {node().TransformPoint(center), node().rotation(), glm::abs(node().worldScale())};
}

void NetworkHitbox::Record(int frame, int updateSpacing) {
    _updateSpacing = std::max(updateSpacing, 1);
    // The first pose, or a frame number that went back, starts the history anew.
    if (!_firstFrame || frame < _lastFrame) _firstFrame = _lastFrame = frame;
    // A client's frame may stand still or skip.
    const Pose pose = livePose();
    // After frame 10, a call for 13 fills 11, 12 and 13 with the present pose. A repeated frame
    // overwrites its own slot, and a long gap fills the ring just once.
    const int from = Clamp(_lastFrame + 1, frame - kKeptFrames + 1, frame);
    for (int filled = from; filled <= frame; ++filled) _history[filled % kKeptFrames] = pose;
    _lastFrame = frame;
    // Older frames have had their slots overwritten.
    _firstFrame = std::max(*_firstFrame, frame - kKeptFrames + 1);
}

const NetworkHitbox::Pose& NetworkHitbox::RecordedPoseAt(int frame) const {
    return _history[Clamp(frame, *_firstFrame, _lastFrame) % kKeptFrames];
}

NetworkHitbox::Between NetworkHitbox::PosesAround(int frame) const {
    frame = Clamp(frame, std::max(*_firstFrame, _lastFrame - Network::kHistoryFrames + 1), _lastFrame);
    // With a spacing of 3, frame 10 has offset 1 and is drawn a third of the way from 9 to 12,
    // provided that 12 is recorded.
    const int offset = frame % _updateSpacing;
    // Past the newest update, this is the present. A client snaps over a long jump instead of drawing it.
    if (offset == 0 || frame - offset + _updateSpacing > _lastFrame) {
        const Pose& recorded = RecordedPoseAt(frame);
        return {recorded, recorded, 0.0f};
    }
    const Pose& from = RecordedPoseAt(frame - offset);
    const Pose& to = RecordedPoseAt(frame - offset + _updateSpacing);
    if (Distance(from.position, to.position) > ReplicatedTransform::kSnapDistance) return {to, to, 0.0f};
    return {from, to, static_cast<float>(offset) / static_cast<float>(_updateSpacing)};
}

NetworkHitbox::Pose NetworkHitbox::PoseAt(int frame) const {
    if (!_firstFrame) return livePose();
    const auto [from, to, t] = PosesAround(frame);
    if (t == 0.0f) return from;
    return {Lerp(from.position, to.position, t), Slerp(from.rotation, to.rotation, t), Lerp(from.scale, to.scale, t)};
}

// Asked of every other character on each command that a player sends, so it blends only the position.
Vec3 NetworkHitbox::DisplacementAt(int frame) const {
    if (frame > _lastFrame || !_firstFrame) return Vec3();
    const auto [from, to, t] = PosesAround(frame);
    const Vec3 past = t == 0.0f ? from.position : Lerp(from.position, to.position, t);
    return past - node().TransformPoint(center);
}

const NetworkHitbox* NetworkHitbox::EnabledOn(const Node& node) {
    for (const Ref<NetworkHitbox>& hitbox : network()._hitboxes) {
        if (&hitbox->node() == &node) return hitbox.get();
    }
    return nullptr;
}

std::optional<float> NetworkHitbox::Raycast(const Ray& ray, int frame) const {
    const Pose pose = PoseAt(frame);
    const Quat toLocal = Inverse(pose.rotation);
    // Only moved and turned, never scaled, so that distances along the ray stay those of the
    // world. The sizes are scaled instead.
    const Ray local{toLocal * (ray.origin - pose.position), toLocal * ray.direction};
    // Uneven scales widen a sphere or capsule evenly, by the larger of X and Z.
    const float scaledRadius = radius * std::max(pose.scale.x, pose.scale.z);

    const float distance =
        shape == HitboxShape::Box
            ? DistanceToBox(local, size * pose.scale * 0.5f)
            : DistanceToCapsule(local, scaledRadius, shape == HitboxShape::Capsule ? height * pose.scale.y : 0.0f);
    return distance < kInfinity ? std::optional(distance) : std::nullopt;
}

}  // namespace engine
