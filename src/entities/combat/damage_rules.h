#pragma once

#include "content/stats/combat_stats.h"
#include "entities/core/game_entity.h"

// What damage triggers and melee hitboxes both do with a designer's `DamageStats`.
namespace kestrelfall {

Hit MakeHit(const DamageStats& stats, engine::Vec3 force);
/// Only for a hit that the target has accepted.
void RequestStatusEffects(const DamageStats& stats, GameEntity& target);

}  // namespace kestrelfall
