#pragma once

#include "engine/core/enum.h"

namespace engine {

/// How a value travels from its start to its end.
enum class Ease {
    Linear,
    Step,   ///< Stays at the start, and jumps at the very end.
    Flash,  ///< Most of the way at once.
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};
ENGINE_ENUM(Ease, Linear, Step, Flash, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
            InOutCubic, InExpo, OutExpo, InOutExpo, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic,
            InBounce, OutBounce, InOutBounce)

/// Exactly 0 up to `t` = 0 and exactly 1 from `t` = 1; the back and elastic curves overshoot in between.
float Eased(Ease ease, float t);

}  // namespace engine
