#pragma once

#include "engine/core/enum.h"

namespace kestrelfall {

/// The members' names are the characters' entity ids, which is what content and player data store.
enum class CharacterId { Tovo, Serel, Kovi, Jaro, Vessa, Gorm };
ENGINE_ENUM(CharacterId, Tovo, Serel, Kovi, Jaro, Vessa, Gorm)

}  // namespace kestrelfall
