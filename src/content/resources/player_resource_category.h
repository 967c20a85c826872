#pragma once

#include "engine/core/enum.h"

namespace kestrelfall {

/// Its members' names select the document with the texts of a shop product or a reward.
enum class PlayerResourceCategory { Undefined, Currency, Item, Gear, Character, Skin, VictoryPose };
ENGINE_ENUM(PlayerResourceCategory, Undefined, Currency, Item, Gear, Character, Skin, VictoryPose)

}  // namespace kestrelfall
