#include "engine/animation/ease.h"

#include "engine/core/maths.h"

namespace engine {
namespace {

float Sine(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float Quad(float t) { return t * t; }
float Cubic(float t) { return t * t * t; }
float Expo(float t) { return std::exp2(10.0f * (t - 1.0f)); }
float Elastic(float t) { return Expo(t) * std::cos((t - 1.0f) * kPi / 0.15f); }

float Back(float t) {
    constexpr float kPullBack = 1.70158f;  // Goes a tenth of the way too far.
    return t * t * ((kPullBack + 1.0f) * t - kPullBack);
}

/// Arcs of one parabola, each twice as wide and four times as high as the one before.
float Bounce(float t) {
    const float x = t * 11.0f;
    float halfWidth = 0.5f;
    float middle = 0.5f;
    for (; x > middle + halfWidth; halfWidth *= 2.0f) middle += 3.0f * halfWidth;
    return (Quad(halfWidth) - Quad(x - middle)) / 16.0f;
}

/// In the order of the enumeration, where each comes as in, out and in-out.
constexpr float (*kFamilies[])(float) = {Sine, Quad, Cubic, Expo, Back, Elastic, Bounce};
static_assert(std::size(kFamilies) * 3 == static_cast<int>(Ease::InOutBounce) - static_cast<int>(Ease::InSine) + 1);

}  // namespace

float Eased(Ease ease, float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (ease == Ease::Linear) return t;
    if (ease == Ease::Step) return 0.0f;
    if (ease == Ease::Flash) return 1.0f - Quad(Quad(1.0f - t));

    const int index = static_cast<int>(ease) - static_cast<int>(Ease::InSine);
    const auto in = kFamilies[index / 3];
    switch (index % 3) {
        case 0: return in(t);
        case 1: return 1.0f - in(1.0f - t);
        default: return t < 0.5f ? in(2.0f * t) / 2.0f : 1.0f - in(2.0f - 2.0f * t) / 2.0f;
    }
}

}  // namespace engine
