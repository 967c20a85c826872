#pragma once

#include <string>

#include "engine/core/enum.h"

namespace kestrelfall {

/// The backend's kinds of resource. The backend and its rules name them by member name.
enum class PlayerResourceType { Undefined, Hero, HeroCostume, HeroPose, Gear, Currency, Progression, Statistic };
ENGINE_ENUM(PlayerResourceType, Undefined, Hero, HeroCostume, HeroPose, Gear, Currency, Progression, Statistic)

/// What the player holds of one backend resource.
struct ResourceEntry {
    std::string ResourceId;
    PlayerResourceType Type = PlayerResourceType::Undefined;
    int Quantity = 0;
};

/// A signed change of one backend resource.
struct ResourceAdjustment {
    std::string ResourceId;
    PlayerResourceType Type = PlayerResourceType::Undefined;
    int Adjustment = 0;
};

}  // namespace kestrelfall
