#pragma once

#include "engine/core/enum.h"

namespace display {

/// Multisampling looks best and costs a graphics card little. In software the filter takes a third of its time.
enum class Antialiasing { None, Filter, Multisample };
ENGINE_ENUM(Antialiasing, None, Filter, Multisample)

}  // namespace display
