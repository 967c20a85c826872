#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/random.h"

// These draw from the game's stream of random numbers.
namespace kestrelfall {

namespace ListHelper {

/// A random subset, in the reverse of the list's order.
template <class T>
std::vector<T> ChooseSet(const std::vector<T>& list, int numRequired) {
    std::vector<T> chosen;
    for (std::size_t left = list.size(); left > 0 && numRequired > 0; --left) {
        if (engine::Random::game().Value() > static_cast<float>(numRequired) / static_cast<float>(left)) continue;
        chosen.push_back(list[left - 1]);
        --numRequired;
    }
    return chosen;
}

template <class T>
void Swap(std::vector<T>& list, int index1, int index2) {
    std::swap(list.at(index1), list.at(index2));
}

/// Favours some orders; `IListExtension::Shuffle` is fair.
template <class T>
void Shuffle(std::vector<T>& list) {
    const int count = static_cast<int>(list.size());
    for (int index = 0; index < count; ++index) Swap(list, index, engine::Random::game().Range(0, count));
}

}  // namespace ListHelper

namespace IListExtension {

template <class T>
void Shuffle(std::vector<T>& list) {
    const int count = static_cast<int>(list.size());
    for (int index = 0; index < count - 1; ++index) {
        ListHelper::Swap(list, index, engine::Random::game().Range(index, count));
    }
}

}  // namespace IListExtension

namespace LinqExtensions {

/// Stable. The direction is 1 for ascending or -1 for descending; any other throws `std::invalid_argument`.
template <class T, class KeySelector>
std::vector<T> SortBy(std::vector<T> source, KeySelector keySelector, int direction) {
    if (direction != 1 && direction != -1) throw std::invalid_argument("A sort direction must be 1 or -1");
    const auto precedes = [direction](const auto& a, const auto& b) { return direction == 1 ? a < b : b < a; };
    std::ranges::stable_sort(source, precedes, keySelector);
    return source;
}

}  // namespace LinqExtensions
}  // namespace kestrelfall
