#pragma once

#include "engine/core/curve.h"

namespace kestrelfall {

/// A number that grows with a level. In data, a bare number is the base value.
struct ValueCurve {
    float baseValue = 0.0f;
    engine::Curve curve;  ///< Added to the base. Level 1 reads it at time 0.

    float GetValue(int level) const { return baseValue + curve.Evaluate(static_cast<float>(level) - 1.0f); }
};

}  // namespace kestrelfall
