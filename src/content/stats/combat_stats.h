#pragma once

#include <vector>

#include "engine/core/enum.h"

// The plain values that abilities, triggers and projectiles hand around.
namespace kestrelfall {

/// The values travel in network events.
enum class StatusEffectType { Undefined = 0, Stun = 100, Slow = 101, Bound = 102 };
ENGINE_ENUM(StatusEffectType, Undefined, Stun, Slow, Bound)

struct StatusEffectStats {
    StatusEffectType effectType = StatusEffectType::Undefined;
    float duration = 0.0f;  ///< Seconds.
};

struct DamageStats {
    int damage = 0;               ///< Before the attacker's and the target's multipliers.
    float damageForce = 0.0f;     ///< Length of the knock-back.
    int damageLevel = 0;          ///< Compared with the target's damage threshold and tolerance.
    bool canCancelForce = false;  ///< The target's tolerance can cancel the knock-back.
    bool breakDefense = false;    ///< Ignores the target's damage multiplier.
    bool overrideHurtDuration = false;
    float hurtDuration = 0.0f;  ///< Seconds that the target stays hurt.
    bool overrideHurtInvulnerableDuration = false;
    float hurtInvulnerableDuration = 0.0f;  ///< Seconds after the hurt in which the target takes no damage.
    std::vector<StatusEffectStats> statusEffectStatsList;
};

struct ProjectileStats {
    float speed = 0.0f;  ///< Units per second.
    float life = 0.0f;   ///< Seconds.
    bool hasCustomFiringRange = false;
    float customFiringRange = 0.0f;

    float GetFiringRange() const { return hasCustomFiringRange ? customFiringRange : speed * life; }
};

struct AbilityActionStats {
    float mpCost = 0.0f;             ///< Paid once, when the action starts.
    float mpConsumptionRate = 0.0f;  ///< Paid per second while it runs.
    float mpRequired = 0.0f;         ///< Must be held for it to start.
};

}  // namespace kestrelfall
