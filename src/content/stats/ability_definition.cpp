/*
 * Registers the ability definitions so that their numbers can be read from data. Each derived type
 * names its base and lists just the fields it adds.
 */
#include "content/stats/ability_definition.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(AbilityDefinition, engine::Asset) {
    // The registered names start with an underscore even where the member does not. They are the
    // names the data goes by, so a member can be renamed without touching them.
    type.Field("_id", &AbilityDefinition::id);
    type.Field("_abilityType", &AbilityDefinition::abilityType);
    type.Field("_stats", &AbilityDefinition::stats);
    type.Field("_desiredRangeToUse", &AbilityDefinition::desiredRangeToUse);
}

ENGINE_TYPE(AbilityDefinition_Dash, AbilityDefinition) {
    type.Field("_dashDuration", &AbilityDefinition_Dash::dashDuration);
}

ENGINE_TYPE(AbilityDefinition_MeleeAttack, AbilityDefinition) {
    type.Field("_hitboxDamageStatsList", &AbilityDefinition_MeleeAttack::hitboxDamageStatsList);
}

ENGINE_TYPE(AbilityDefinition_Projectile, AbilityDefinition) {
    type.Field("_minFireInterval", &AbilityDefinition_Projectile::minFireInterval);
    type.Field("_projectileStats", &AbilityDefinition_Projectile::projectileStats);
    type.Field("_projectileDamageStats", &AbilityDefinition_Projectile::projectileDamageStats);
}

ENGINE_TYPE(AbilityDefinition_TriggerSkill, AbilityDefinition) {
    // This member is private; the `ENGINE_FRIEND` line in the class lets the registration take its
    // address.
    type.Field("_damageStats", &AbilityDefinition_TriggerSkill::_damageStats);
}

ENGINE_TYPE(AbilityDefinition_EntityStatsModification, AbilityDefinition) {
    type.Field("_statsModificationInfo", &AbilityDefinition_EntityStatsModification::_statsModificationInfo);
}

}  // namespace kestrelfall
