#pragma once

#include <span>
#include <vector>

#include "engine/core/random.h"

namespace kestrelfall {

/// In data: [min, max]. Reading it as a number draws anew each time, from the game's stream.
template <class T>
struct ValueRange {
    T min{};
    T max{};

    T GetRandomValue(engine::Random& random = engine::Random::game()) const { return random.Range(min, max); }
    operator T() const { return GetRandomValue(); }
};

using FloatRange = ValueRange<float>;  ///< Draws include `max`.
using IntRange = ValueRange<int>;      ///< Draws exclude `max`.

namespace RandomHelper {

/// Distinct indexes below `arrayLength` in random order: `indexesCount` of them, or all there are.
std::vector<int> GetRandomArrayIndexes(int indexesCount, int arrayLength);
/// An index, each as likely as its weight; -1 without weights.
int ChooseProbability(std::span<const float> weights);

}  // namespace RandomHelper
}  // namespace kestrelfall
