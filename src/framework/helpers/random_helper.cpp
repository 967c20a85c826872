#include "framework/helpers/random_helper.h"

#include <algorithm>
#include <numeric>

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(FloatRange) {
    type.Field("min", &FloatRange::min);
    type.Field("max", &FloatRange::max);
}

ENGINE_TYPE(IntRange) {
    type.Field("min", &IntRange::min);
    type.Field("max", &IntRange::max);
}

std::vector<int> RandomHelper::GetRandomArrayIndexes(int indexesCount, int arrayLength) {
    std::vector<int> pool(std::max(arrayLength, 0));
    std::iota(pool.begin(), pool.end(), 0);
    std::vector<int> chosen;
    while (std::ssize(chosen) < indexesCount && !pool.empty()) {
        const auto drawn = pool.begin() + engine::Random::game().Range(0, static_cast<int>(pool.size()));
        chosen.push_back(*drawn);
        pool.erase(drawn);
    }
    return chosen;
}

int RandomHelper::ChooseProbability(std::span<const float> weights) {
    float drawn = std::accumulate(weights.begin(), weights.end(), 0.0f) * engine::Random::game().Value();
    const int count = static_cast<int>(weights.size());
    for (int index = 0; index < count; ++index) {
        if (drawn < weights[index]) return index;
        drawn -= weights[index];
    }
    return count - 1;
}

}  // namespace kestrelfall
