#include "framework/helpers/math_helper.h"

#include "engine/core/maths.h"

namespace kestrelfall::MathHelper {
namespace {
float Arc(float from, float to) { return std::abs(engine::DeltaAngle(from, to)); }
}  // namespace

float Wrap(float value, float min, float max) {
    const float length = std::abs(max - min);
    return value - length * std::floor((value - min) / length);
}

int Wrap(int value, int min, int max) {
    return engine::TruncateToInt(Wrap(static_cast<float>(value), static_cast<float>(min), static_cast<float>(max)));
}

float WrapLerp(float from, float to, float min, float max, float t) {
    const float length = max - min;
    if (from - to > length / 2) return Wrap(from + (length + to - from) * t, min, max);
    if (from - to < -length / 2) return Wrap(from - (length + from - to) * t, min, max);
    return engine::Lerp(from, to, t);
}

float GetWrapDistance(float from, float to, float min, float max) {
    const float length = max - min;
    const float direct = std::abs(from - to);
    return direct > length / 2 ? length - direct : direct;
}

bool IsAngleBetween(float angle, float from, float to) {
    const float span = Arc(from, to);
    return Arc(angle, from) > span || Arc(angle, to) > span;
}

float InverseLerpAngle(float from, float to, float value) {
    if (from == to) return 0.0f;
    float span = Arc(from, to);
    float travelled = Arc(value, from);
    if (IsAngleBetween(value, from, to)) {
        span = 360.0f - span;
        if (const float left = Arc(value, to); travelled > left) travelled = span - left;
    }
    return span > 0.0f ? engine::Clamp01(travelled / span) : 0.0f;
}

}  // namespace kestrelfall::MathHelper
