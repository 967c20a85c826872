#pragma once

#include <optional>

#include "engine/core/enum.h"

namespace kestrelfall {

/// The values travel in network events. Times are in seconds.
enum class EntityStatsName {
    HpMax,
    MpMax,
    HpRegenAmount,  ///< Per regeneration step.
    HpRegenInterval,
    MpRegenAmount,
    MpRegenInterval,
    AttackMultiplier,  ///< On damage dealt.
    DamageMultiplier,  ///< On damage taken, unless the hit breaks defence.
    SpeedMultiplier,
    UltimateChargeMax,
    UltimateChargeRate,  ///< Passive charge per second.
    DamageTolerance,     ///< Hits of this level or lower do not interrupt.
    DamageDealtToUltimateChargeMultiplier,
    DamageReceivedToUltimateChargeMultiplier,
    HpRegenActivationDelay,
    MpRegenActivationDelay,
    DamageThreshold,  ///< Hits of this level or lower do no damage.
};
ENGINE_ENUM(EntityStatsName, HpMax, MpMax, HpRegenAmount, HpRegenInterval, MpRegenAmount, MpRegenInterval,
            AttackMultiplier, DamageMultiplier, SpeedMultiplier, UltimateChargeMax, UltimateChargeRate, DamageTolerance,
            DamageDealtToUltimateChargeMultiplier, DamageReceivedToUltimateChargeMultiplier, HpRegenActivationDelay,
            MpRegenActivationDelay, DamageThreshold)

struct EntityStatsLimit {
    static constexpr float HpMax = 99999.0f;
    static constexpr float MpMax = 99999.0f;

    /// None for a stat that may take any value.
    static constexpr std::optional<float> statsLimits(EntityStatsName name) {
        if (name == EntityStatsName::HpMax) return HpMax;
        if (name == EntityStatsName::MpMax) return MpMax;
        return std::nullopt;
    }
};

}  // namespace kestrelfall
