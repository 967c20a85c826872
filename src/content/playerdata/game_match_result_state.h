/*
 * Lists the outcomes of a match and registers them with the engine.
 */
#pragma once

#include "engine/core/enum.h"

namespace kestrelfall {

enum class GameMatchResultState { Undefined, Win, Lose, Draw };
ENGINE_ENUM(GameMatchResultState, Undefined, Win, Lose, Draw)

}  // namespace kestrelfall
