/*
 * Registers the combat value structs with the engine's type registry, field by field, each under
 * the same name as its member. There is no logic here: the structs are plain data, and their
 * defaults and units stand with their definitions. A field added to one of them needs a line here
 * too, or the registry does not know it.
 */
#include "content/stats/combat_stats.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(StatusEffectStats) {
    type.Field("effectType", &StatusEffectStats::effectType);
    type.Field("duration", &StatusEffectStats::duration);
}

ENGINE_TYPE(DamageStats) {
    type.Field("damage", &DamageStats::damage);
    type.Field("damageForce", &DamageStats::damageForce);
    type.Field("damageLevel", &DamageStats::damageLevel);
    type.Field("canCancelForce", &DamageStats::canCancelForce);
    type.Field("breakDefense", &DamageStats::breakDefense);
    type.Field("overrideHurtDuration", &DamageStats::overrideHurtDuration);
    type.Field("hurtDuration", &DamageStats::hurtDuration);
    type.Field("overrideHurtInvulnerableDuration", &DamageStats::overrideHurtInvulnerableDuration);
    type.Field("hurtInvulnerableDuration", &DamageStats::hurtInvulnerableDuration);
    type.Field("statusEffectStatsList", &DamageStats::statusEffectStatsList);
}

// Only stored fields are registered; the range is worked out on request. Speed 10 and life 2 give
// 20, unless `hasCustomFiringRange` is set: then `customFiringRange` counts, even at 0.
ENGINE_TYPE(ProjectileStats) {
    type.Field("speed", &ProjectileStats::speed);
    type.Field("life", &ProjectileStats::life);
    type.Field("hasCustomFiringRange", &ProjectileStats::hasCustomFiringRange);
    type.Field("customFiringRange", &ProjectileStats::customFiringRange);
}

ENGINE_TYPE(AbilityActionStats) {
    type.Field("mpCost", &AbilityActionStats::mpCost);
    type.Field("mpConsumptionRate", &AbilityActionStats::mpConsumptionRate);
    type.Field("mpRequired", &AbilityActionStats::mpRequired);
}

}  // namespace kestrelfall
