#pragma once

#include "engine/core/enum.h"

namespace display {

enum class Antialiasing { None, Filter, Multisample };
ENGINE_ENUM(Antialiasing, None, Filter, Multisample)

/// The choices that trade looks for speed. The defaults are for a graphics card.
struct Quality {
    Antialiasing antialiasing = Antialiasing::Multisample;
    int shadowTaps = 4;  ///< 1 or 4.

    static constexpr Quality ForSoftware() { return {Antialiasing::Filter, 1}; }
};

}  // namespace display
