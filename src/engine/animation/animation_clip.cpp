/*
 * Reads keyframe clips from data, prepares them, and evaluates their tracks at a given time.
 * Reading makes sure that keys rise in time. `Prepare` then fits values to their properties,
 * settles the length, adds mirrored tracks and works out slopes, in an order where later steps
 * need the earlier ones. `Evaluate` counts on this: it needs at least one key, and uses the
 * period, delay and slopes as it finds them.
 */
#include "engine/animation/animation_clip.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/core/data_error.h"
#include "engine/core/json_data.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

using Key = AnimationTrack::Key;

Key ReadKey(const Json& json) {
    const Json::Array& items = json.items();
    if (items.size() != 2 && items.size() != 3) throw DataError("expected [time, value] or [time, value, ease]");
    Key key{items[0].AsFloat(), AnimatedValue::Read(items[1])};
    if (items[1].isBool()) key.ease = Ease::Step;
    if (items.size() == 3) ReadJson(items[2], Reflect(key.ease));
    return key;
}

bool ReadTrack(AnimationTrack& track, const Json& json) {
    track.keys.clear();
    // The first item decides: [[0, 1], [2, 5]] is a list of keys, while [1, 2, 3] is a constant
    // vector.
    if (json.isArray() && !json.items().empty() && json.items().front().isArray()) {
        for (const Json& key : json.items()) track.keys.push_back(ReadKey(key));
    } else {
        track.keys.push_back({0.0f, AnimatedValue::Read(json)});
    }
    // Equal times are refused too, since slopes and interpolation divide by the time between keys.
    const auto isOutOfOrder = [](const Key& key, const Key& next) { return next.time <= key.time; };
    if (std::ranges::adjacent_find(track.keys, isOutOfOrder) != track.keys.end()) {
        throw DataError("each key must come later than the one before");
    }
    return true;
}

/// The harmonic mean, and level at a peak: that is what keeps a curve from overshooting its keys.
Vec4 SlopeBetween(Vec4 before, Vec4 after) {
    Vec4 slope(0.0f);
    for (int axis = 0; axis < 4; ++axis) {
        const float product = before[axis] * after[axis];
        // Rises of 1 and 3 give 1.5. Opposite signs leave 0, which also keeps 1 and -1 from
        // dividing by zero.
        if (product > 0.0f) slope[axis] = 2.0f * product / (before[axis] + after[axis]);
    }
    return slope;
}

void WorkOutSlopes(AnimationTrack& track) {
    std::vector<Key>& keys = track.keys;
    if (keys.size() < 2) return;
    const auto rise = [](const Key& from, const Key& to, float seconds) {
        return (to.value.numbers - from.value.numbers) / seconds;
    };
    std::vector<Vec4> rises(keys.size() + 1);  // One before each key, and one after the last.
    for (std::size_t key = 1; key < keys.size(); ++key) {
        rises[key] = rise(keys[key - 1], keys[key], keys[key].time - keys[key - 1].time);
    }
    // Without a loop the outer rises stay zero, so the curve is level at its first and last key.
    if (track.period > 0.0f) {
        // With a period of 2 and keys from 0.25 to 1.75, the gap across the wrap is 0.5. A gap of
        // 0 means that the first and last key share a moment, so each borrows the rise on the
        // other's far side.
        const float gap = track.period - keys.back().time + keys.front().time;
        rises.front() = gap > 0.0f ? rise(keys.back(), keys.front(), gap) : rises[keys.size() - 1];
        rises.back() = gap > 0.0f ? rises.front() : rises[1];
    }
    for (std::size_t key = 0; key < keys.size(); ++key) keys[key].slope = SlopeBetween(rises[key], rises[key + 1]);
}

Vec4 Interpolate(const Key& from, const Key& to, float elapsed, float span) {
    const float t = elapsed / span;
    const Vec4 change = to.value.numbers - from.value.numbers;
    if (to.ease) return from.value.numbers + change * Eased(*to.ease, t);
    const float rest = 1.0f - t;
    // A cubic Hermite curve, whose slopes are per second, hence `span`. With level slopes, a
    // quarter of the way from 0 to 10 gives 1.5625.
    return from.value.numbers + change * (t * t * (3.0f - 2.0f * t)) +
           (from.slope * rest - to.slope * t) * (t * rest * span);
}

}  // namespace

ENGINE_TYPE(AnimationEvent) {
    type.Field("time", &AnimationEvent::time);
    type.Field("call", &AnimationEvent::call);
    type.Field("string", &AnimationEvent::stringParameter);
    type.Field("int", &AnimationEvent::intParameter);
    type.Field("float", &AnimationEvent::floatParameter);
    type.Field("target", &AnimationEvent::target);
}

ENGINE_TYPE(AnimationTrack) { type.Shorthand(ReadTrack); }

ENGINE_TYPE(AnimationClip, Asset) {
    type.Field("length", &AnimationClip::length);
    type.Field("loop", &AnimationClip::loop);
    type.Field("tracks", &AnimationClip::tracks);
    type.Field("mirror", &AnimationClip::mirror);
    type.Field("mirrorDelay", &AnimationClip::mirrorDelay);
    type.Field("events", &AnimationClip::events);
    type.AfterRead(&AnimationClip::Prepare);
}

Vec4 AnimationTrack::Evaluate(float time) const {
    const Key& first = keys.front();
    const Key& last = keys.back();
    if (keys.size() == 1) return first.value.numbers;

    time -= delay;
    if (period > 0.0f) {
        time = first.time + Repeat(time - first.time, period);
        // Past the last key, a loop blends towards the first one as if it stood a period later.
        if (time > last.time) return Interpolate(last, first, time - last.time, first.time + period - last.time);
    }
    if (time <= first.time) return first.value.numbers;
    if (time >= last.time) return last.value.numbers;
    // The two checks above leave a key on either side, so `next[-1]` exists. Exactly on a key,
    // that key is the left one.
    const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
    return Interpolate(next[-1], *next, time - next[-1].time, next->time - next[-1].time);
}

float AnimationClip::TimeAt(double normalizedTime) const {
    // After 2.25 plays, a clip of 4 seconds is at 1 second if it loops, and at 4 if it does not.
    const double plays = loop ? normalizedTime - std::floor(normalizedTime) : std::min(normalizedTime, 1.0);
    return static_cast<float>(plays * length);
}

void AnimationClip::Prepare() {
    std::ranges::stable_sort(events, {}, &AnimationEvent::time);
    float lastMoment = events.empty() ? 0.0f : events.back().time;
    for (auto& [node, properties] : tracks) {
        for (auto& [property, track] : properties) {
            if (track.keys.empty()) throw DataError(fmt::format("tracks.{}.{}: it has no keys", node, property));
            // This must precede the mirroring, which flips single axes and so needs a lone number
            // already in its place.
            for (Key& key : track.keys) key.value = {key.value.For(property)};
            lastMoment = std::max(lastMoment, track.keys.back().time);
        }
    }
    // A clip of constants has its last moment at 0 and gets 1 second, so the length ends up above
    // 0.
    if (length <= 0.0f) length = lastMoment > 0.0f ? lastMoment : 1.0f;
    if (lastMoment > length) throw DataError(fmt::format("length: a key or event at {} lies beyond it", lastMoment));

    AddMirrorImages();
    // Only now are the mirrored tracks there, and their flipped values need slopes of their own.
    for (auto& [node, properties] : tracks) {
        for (auto& [property, track] : properties) {
            track.period = loop ? length : 0.0f;
            WorkOutSlopes(track);
        }
    }
}

void AnimationClip::AddMirrorImages() {
    for (const auto& [image, original] : mirror) {
        if (!tracks.Contains(original))
            throw DataError(fmt::format("mirror.{}: \"{}\" has no tracks", image, original));
        for (auto& [property, track] : tracks.ValueOr(original)) {
            // A track that the image has of its own wins over the mirrored one.
            if (tracks[image].Contains(property)) continue;
            for (Key& key : track.keys) {
                // The flip is along x: position (1, 2, 3) becomes (-1, 2, 3), and angles (10, 20,
                // 30) become (10, -20, -30). Other properties keep their values.
                if (property == "position") key.value.numbers *= Vec4(-1.0f, 1.0f, 1.0f, 1.0f);
                if (property == "rotation") key.value.numbers *= Vec4(1.0f, -1.0f, -1.0f, 1.0f);
            }
            // A `mirrorDelay` of 0.5 in a clip of 2 seconds is 1 second, so the length must be
            // settled first.
            track.delay = mirrorDelay * length;
            tracks[image][property] = std::move(track);
        }
    }
}

}  // namespace engine
