#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kestrelfall {

/// The nearest `int`. Balances, quantities and experience stop at the end of their range, and never wrap.
constexpr int Saturate(std::int64_t value) {
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<std::int64_t>(value, Limits::min(), Limits::max()));
}

constexpr int SaturatingAdd(int a, int b) { return Saturate(std::int64_t{a} + b); }

}  // namespace kestrelfall
