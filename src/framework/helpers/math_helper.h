#pragma once

#include <cmath>

namespace kestrelfall {

/// Angles are in degrees. The two ends of a range must differ.
namespace MathHelper {

/// Into [min, max).
float Wrap(float value, float min, float max);
int Wrap(int value, int min, int max);
/// The shorter way around the range. `t` is clamped only when that way does not cross the range's ends.
float WrapLerp(float from, float to, float min, float max, float t);
float GetWrapDistance(float from, float to, float min, float max);

/// "Between" means the long way around: false on the shorter arc from `from` to `to`, its ends included.
bool IsAngleBetween(float angle, float from, float to);
/// How far along the arc from `from` to `to` on which `value` lies, in [0, 1].
float InverseLerpAngle(float from, float to, float value);

/// Neither clamps.
constexpr float Map01(float value, float min, float max) { return (value - min) / (max - min); }
constexpr float Map(float value, float leftMin, float leftMax, float rightMin, float rightMax) {
    return (value - leftMin) * (rightMax - rightMin) / (leftMax - leftMin) + rightMin;
}

}  // namespace MathHelper

namespace CustomMathf {
inline constexpr float Epsilon = 0.0001f;
inline bool Approximately(float a, float b) { return std::abs(a - b) <= Epsilon; }
}  // namespace CustomMathf

}  // namespace kestrelfall
