/*
 * Evaluates a curve by finding the two keys around a time and blending between them. Data may give
 * a plain number or a list of keys, and both end up as the same list.
 */
#include "engine/core/curve.h"

#include <algorithm>

#include "engine/core/data_error.h"
#include "engine/core/json_data.h"
#include "engine/core/registry.h"

namespace engine {

ENGINE_TYPE(Curve::Key) {
    type.Field("time", &Curve::Key::time);
    type.Field("value", &Curve::Key::value);
    type.Field("inSlope", &Curve::Key::inSlope);
    type.Field("outSlope", &Curve::Key::outSlope);
}

ENGINE_TYPE(Curve) {
    type.Field("keys", &Curve::keys);
    type.Shorthand([](Curve& curve, const Json& json) {
        if (json.isNumber()) {
            curve = Curve::Constant(json.AsFloat());
            return true;
        }
        ReadJson(json, Reflect(curve.keys));
        // `Evaluate` searches by halves and relies on this order; equal times are allowed.
        if (!std::ranges::is_sorted(curve.keys, {}, &Curve::Key::time)) throw DataError("the keys are out of order");
        return true;
    });
}

Curve Curve::Constant(float value) { return {{{0.0f, value}}}; }

Curve Curve::Linear(float startTime, float startValue, float endTime, float endValue) {
    return {{{startTime, startValue}, {endTime, endValue}}};
}

Curve Curve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
    return {{{startTime, startValue, 0.0f, 0.0f}, {endTime, endValue, 0.0f, 0.0f}}};
}

float Curve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    // The first key strictly later than `time`, so the span below is never 0, and of two keys at
    // one time the second counts.
    const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;

    // The straight line between the keys, bent by how far each slope departs from it.
    const Key& from = *(next - 1);
    const float span = next->time - from.time;
    const float rise = next->value - from.value;
    const float t = (time - from.time) / span;
    const float leaving = from.outSlope ? *from.outSlope * span - rise : 0.0f;
    const float arriving = next->inSlope ? *next->inSlope * span - rise : 0.0f;
    // From (0, 0) to (2, 4) with flat slopes, time 0.5 gives t = 0.25 and departures of -4: 1 +
    // 0.1875 * (-3 + 1) = 0.625.
    return from.value + rise * (time - from.time) / span + t * (1.0f - t) * (leaving * (1.0f - t) - arriving * t);
}

}  // namespace engine
