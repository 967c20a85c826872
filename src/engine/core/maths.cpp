/*
 * Implements the vector, angle, rotation and colour arithmetic behind the header. Vector overloads
 * share templates, and most rotation functions build on `Normalized`, `Angle` and `Slerp`.
 * Degenerate input, such as a zero vector or equal end points, is caught before a division or an
 * inverse cosine could turn it into NaN.
 */
#include "engine/core/maths.h"

#include <algorithm>
#include <charconv>

namespace engine {
namespace {

constexpr float kShortestDirection = 1e-5f;

template <class V>
V NormalizedVector(V v) {
    const float length = Length(v);
    return length > kShortestDirection ? v / length : V();
}

template <class V>
V ClampedVector(V v, float maxLength) {
    return LengthSquared(v) > maxLength * maxLength ? Normalized(v) * maxLength : v;
}

template <class V>
V MovedVector(V from, V to, float maxStep) {
    const float distance = Distance(from, to);
    // The zero test matters when `maxStep` is negative: the second test then fails, and equal
    // points would divide by zero.
    return distance == 0.0f || distance <= maxStep ? to : from + (to - from) / distance * maxStep;
}

template <class V>
float AngleBetween(V a, V b) {
    const float lengths = std::sqrt(LengthSquared(a) * LengthSquared(b));
    // Rounding can push the quotient slightly past 1, where `acos` gives NaN, hence the clamp.
    return lengths < 1e-15f ? 0.0f : std::acos(Clamp(Dot(a, b) / lengths, -1.0f, 1.0f)) * kRadToDeg;
}

// Crossing with a nearly parallel axis would give almost zero, so a `v` close to X is crossed with
// Y instead.
Vec3 AnyPerpendicular(Vec3 v) { return Normalized(Cross(v, std::abs(v.x) < 0.9f ? kRight : kUp)); }

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    std::uint32_t bits = 0;
    const char* end = text.data() + text.size();
    // Parsing must reach the end, so a character that is not a hexadecimal digit refuses the whole
    // text.
    if (std::from_chars(text.data() + 1, end, bits, 16).ptr != end) return std::nullopt;
    // Six digits get an opaque alpha: ff8000 becomes ff8000ff.
    if (text.size() == 7) bits = bits << 8 | 0xffu;
    const auto channel = [bits](int shift) { return static_cast<float>(bits >> shift & 0xffu) / 255.0f; };
    return Color{channel(24), channel(16), channel(8), channel(0)};
}

int TruncateToInt(float value) {
    using Limits = std::numeric_limits<int>;
    // Clamps as double because float cannot hold the largest int exactly; casting a value out of
    // range would be undefined.
    return std::isnan(value) ? 0 : static_cast<int>(Clamp<double>(value, Limits::min(), Limits::max()));
}

// The tolerance is relative: about 0.001 at 1000, and shrinking with the values near zero.
bool Approximately(float a, float b) { return std::abs(a - b) <= 1e-6f * std::max(std::abs(a), std::abs(b)); }

float Repeat(float value, float length) {
    // Rounding down handles negatives: -30 with length 360 gives -30 + 360 = 330. The clamp
    // absorbs rounding at the ends.
    return length > 0.0f ? Clamp(value - std::floor(value / length) * length, 0.0f, length) : 0.0f;
}

// Rises to `length` and falls back: 5 with length 3 repeats within 6 as 5, then gives 3 - |5 - 3|
// = 1.
float PingPong(float value, float length) { return length - std::abs(Repeat(value, 2.0f * length) - length); }

float DeltaAngle(float from, float to) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
    const float delta = Repeat(to - from, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}

Color LerpUnclamped(const Color& from, const Color& to, float t) {
    return {LerpUnclamped(from.r, to.r, t), LerpUnclamped(from.g, to.g, t), LerpUnclamped(from.b, to.b, t),
            LerpUnclamped(from.a, to.a, t)};
}

Quat Lerp(Quat from, Quat to, float t) {
    t = Clamp01(t);
    // A quaternion and its negative are the same rotation; flipping the sign on a negative dot
    // product blends along the shorter way.
    return glm::normalize(from * (1.0f - t) + to * (glm::dot(from, to) < 0.0f ? -t : t));
}

Quat Slerp(Quat from, Quat to, float t) { return glm::normalize(glm::slerp(from, to, Clamp01(t))); }

float LerpAngle(float from, float to, float t) { return from + DeltaAngle(from, to) * Clamp01(t); }

float InverseLerp(float from, float to, float value) {
    return from == to ? 0.0f : Clamp01((value - from) / (to - from));
}

float MoveTowards(float from, float to, float maxStep) {
    return std::abs(to - from) <= maxStep ? to : from + Sign(to - from) * maxStep;
}

Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep) { return MovedVector(from, to, maxStep); }
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) { return MovedVector(from, to, maxStep); }

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    // `Slerp` clamps the fraction, so a negative limit leaves `from` where it is instead of
    // turning away.
    return angle <= maxDegrees || angle == 0.0f ? to : Slerp(from, to, maxDegrees / angle);
}

Vec2 Normalized(Vec2 v) { return NormalizedVector(v); }
Vec3 Normalized(Vec3 v) { return NormalizedVector(v); }
Vec2 ClampLength(Vec2 v, float maxLength) { return ClampedVector(v, maxLength); }
Vec3 ClampLength(Vec3 v, float maxLength) { return ClampedVector(v, maxLength); }

Vec3 Project(Vec3 v, Vec3 onto) {
    const float lengthSquared = LengthSquared(onto);
    return lengthSquared < 1e-20f ? Vec3() : onto * (Dot(v, onto) / lengthSquared);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) { return v - Project(v, normal); }

float Angle(Vec2 a, Vec2 b) { return AngleBetween(a, b); }
float Angle(Vec3 a, Vec3 b) { return AngleBetween(a, b); }

float Angle(Quat a, Quat b) {
    // The absolute `w` treats a quaternion and its negative alike, which keeps the result within
    // 180 degrees.
    const Quat turn = Inverse(a) * b;
    return 2.0f * std::atan2(Length(Vec3(turn.x, turn.y, turn.z)), std::abs(turn.w)) * kRadToDeg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) { return Angle(from, to) * Sign(Dot(axis, Cross(from, to))); }

Quat AngleAxis(float degrees, Vec3 axis) {
    axis = Normalized(axis);
    return axis == Vec3() ? kNoRotation : glm::angleAxis(degrees * kDegToRad, axis);
}

Quat FromEuler(Vec3 degrees) {
    const Vec3 radians = degrees * kDegToRad;
    return glm::angleAxis(radians.y, kUp) * glm::angleAxis(radians.x, kRight) * glm::angleAxis(radians.z, kForward);
}

namespace {

float WrappedDegrees(float radians) {
    const float angle = radians * kRadToDeg;
    // Tiny negatives become 0, because adding 360 to, say, -0.00001 would round to 360 itself.
    return angle < -1e-4f ? angle + 360.0f : std::max(angle, 0.0f);
}

/// Straight up or down, yaw and roll are one turn: it is all called yaw.
float YawRadians(const glm::mat3& axes, float level) {
    return level > 1e-4f ? std::atan2(axes[2].x, axes[2].z) : std::atan2(-axes[0].z, axes[0].x);
}

}  // namespace

Vec3 ToEuler(Quat rotation) {
    const glm::mat3 axes = glm::mat3_cast(rotation);
    const Vec3 forward = axes[2];
    // The horizontal length of the forward axis. Near zero the view is vertical, and the heading
    // must come from the right axis instead.
    const float level = Length(Flattened(forward));
    const float roll = level > 1e-4f ? std::atan2(axes[0].y, axes[1].y) : 0.0f;
    return {WrappedDegrees(std::atan2(-forward.y, level)), WrappedDegrees(YawRadians(axes, level)),
            WrappedDegrees(roll)};
}

float YawOf(Quat rotation) {
    const glm::mat3 axes = glm::mat3_cast(rotation);
    return WrappedDegrees(YawRadians(axes, Length(Flattened(axes[2]))));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    forward = Normalized(forward);
    if (forward == Vec3()) return kNoRotation;
    const Vec3 right = Normalized(Cross(up, forward));
    // `up` is parallel to `forward` or zero, so it cannot fix the roll; the direct turn from +Z is
    // used.
    if (right == Vec3()) return FromToRotation(kForward, forward);
    return glm::normalize(glm::quat_cast(glm::mat3(right, Cross(forward, right), forward)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    from = Normalized(from);
    to = Normalized(to);
    const float cosine = Dot(from, to);
    // Opposite directions leave both the sum and the cross product near zero, so a half turn about
    // a perpendicular is made explicitly.
    if (cosine < -0.999999f) return AngleAxis(180.0f, AnyPerpendicular(from));
    // Normalizing (1 + cosine, cross) halves the angle without trigonometry: at 90 degrees, `w`
    // and the axis part both become about 0.707. A zero input yields the identity.
    return glm::normalize(Quat(1.0f + cosine, Cross(from, to)));
}

}  // namespace engine
