#pragma once

#include <cstdint>

#include "engine/core/maths.h"

namespace engine {

/// A seeded stream of random numbers (PCG32) that is the same on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 0);

    /// The stream of game logic, seeded by `--seed`. What only decorates (particles, shakes) draws from `cosmetic()`,
    /// so that a match plays out the same with and without a window.
    static Random& game();
    static Random& cosmetic();

    std::uint32_t Next();

    /// Includes both ends.
    float Value();
    float Range(float min, float max);
    /// Excludes `max`; `min` when the range is empty.
    int Range(int min, int max);

    Vec2 InsideUnitCircle();
    Vec3 InsideUnitSphere();
    Vec3 OnUnitSphere();

private:
    std::uint64_t _state = 0;
};

}  // namespace engine
