/*
 * Draws repeatable random numbers from one 64-bit state: Next advances it and the other draws
 * build on Next, so the seed and the order of calls fix the results.
 */
#include "engine/core/random.h"

#include <bit>

#include "engine/core/global.h"

namespace engine {
namespace {
Global<Random> gameStream;
Global<Random> cosmeticStream;
}  // namespace

Random::Random(std::uint64_t seed) {
    Next();
    _state += seed;
    Next();
}

Random& Random::game() { return *gameStream; }
Random& Random::cosmetic() { return *cosmeticStream; }

std::uint32_t Random::Next() {
    const std::uint64_t state = _state;
    _state = state * 6364136223846793005u + 1442695040888963407u;
    return std::rotr(static_cast<std::uint32_t>((state >> 18 ^ state) >> 27), static_cast<int>(state >> 59));
}

float Random::Value() { return static_cast<float>(Next() >> 8) / static_cast<float>(0xffffff); }

float Random::Range(float min, float max) { return Lerp(min, max, Value()); }

// Scales a 32-bit draw by the width: for 0 to 10, a draw of 0x80000000 gives 5. The 64-bit width
// holds even the full int range. An empty range takes no draw, so the stream does not move.
int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint64_t>(std::int64_t{max} - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Next() * span >> 32));
}

Vec2 Random::InsideUnitCircle() {
    const float angle = Range(0.0f, 2.0f * kPi);
    // The square root spreads points evenly by area; a plain radius would crowd the centre.
    return Vec2(std::cos(angle), std::sin(angle)) * std::sqrt(Value());
}

Vec3 Random::InsideUnitSphere() {
    const Vec3 direction = OnUnitSphere();
    return direction * std::cbrt(Value());
}

Vec3 Random::OnUnitSphere() {
    const float height = Range(-1.0f, 1.0f);
    const float angle = Range(0.0f, 2.0f * kPi);
    const float radius = std::sqrt(1.0f - height * height);
    return {radius * std::cos(angle), height, radius * std::sin(angle)};
}

}  // namespace engine
