#pragma once

#include <optional>
#include <vector>

namespace engine {

/// A designer's function of one number: Hermite spans between keys, level beyond both ends.
/// In data: a constant, or a list of keys [time, value] or [time, value, inSlope, outSlope].
struct Curve {
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        std::optional<float> inSlope;  ///< Without a slope, a key points straight at its neighbour.
        std::optional<float> outSlope;
    };

    std::vector<Key> keys;  ///< In order of time.

    static Curve Constant(float value);
    static Curve Linear(float startTime, float startValue, float endTime, float endValue);
    static Curve EaseInOut(float startTime, float startValue, float endTime, float endValue);

    /// 0 for a curve without keys.
    float Evaluate(float time) const;
};

}  // namespace engine
