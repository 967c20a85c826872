/*
 * Declares the numbers of abilities as assets, with one derived type for each kind that needs more
 * than the common fields. Two small interfaces let code read damage or stat changes without
 * knowing the concrete ability type.
 */
#pragma once

#include <string>
#include <vector>

#include "content/stats/combat_stats.h"
#include "content/stats/entity_stat_modifier.h"
#include "engine/scene/asset.h"

namespace kestrelfall {

/// How the menus sort and frame an ability.
enum class AbilityType { NormalSkill, SpecialSkill, UltimateSkill };
// Repeats the enumerators above, so a new one has to be added in both lists.
ENGINE_ENUM(AbilityType, NormalSkill, SpecialSkill, UltimateSkill)

class IHasDamageStats {
public:
    virtual ~IHasDamageStats() = default;
    // A reference into the implementing object, valid only as long as that object lives.
    virtual const DamageStats& damageStats() const = 0;
};

class IHasEntityStatsModificationInfo {
public:
    virtual ~IHasEntityStatsModificationInfo() = default;
    virtual const EntityStatsModificationInfo& statsModificationInfo() const = 0;
};

/// The numbers of one ability. Read-only at run time.
class AbilityDefinition : public engine::Asset {
public:
    std::string id;  ///< The action with the same id reads it.
    AbilityType abilityType = AbilityType::NormalSkill;
    AbilityActionStats stats;
    float desiredRangeToUse = 0.0f;  ///< The distance at which bots use it.
};

class AbilityDefinition_Dash : public AbilityDefinition {
public:
    float dashDuration = 0.3f;  ///< Seconds.
};

class AbilityDefinition_MeleeAttack : public AbilityDefinition {
public:
    std::vector<DamageStats> hitboxDamageStatsList;  ///< One per hitbox.
};

class AbilityDefinition_Projectile : public AbilityDefinition {
public:
    float minFireInterval = 0.3f;  ///< Seconds.
    ProjectileStats projectileStats;
    DamageStats projectileDamageStats;
};

// The interface is a second base, so a `dynamic_cast` from `AbilityDefinition` can reach it.
class AbilityDefinition_TriggerSkill : public AbilityDefinition, public IHasDamageStats {
public:
    const DamageStats& damageStats() const override { return _damageStats; }
    // Assigns in place, so a reference obtained earlier from `damageStats` shows the new values.
    void setDamageStats(DamageStats damageStats) { _damageStats = std::move(damageStats); }

private:
    // The registration names the private member below and would not compile without this.
    ENGINE_FRIEND(AbilityDefinition_TriggerSkill);
    DamageStats _damageStats;
};

class AbilityDefinition_EntityStatsModification : public AbilityDefinition, public IHasEntityStatsModificationInfo {
public:
    const EntityStatsModificationInfo& statsModificationInfo() const override { return _statsModificationInfo; }
    // Replaces the whole info; nothing of the former one is merged in.
    void setStatsModificationInfo(EntityStatsModificationInfo info) { _statsModificationInfo = std::move(info); }

private:
    ENGINE_FRIEND(AbilityDefinition_EntityStatsModification);
    EntityStatsModificationInfo _statsModificationInfo;
};

}  // namespace kestrelfall
