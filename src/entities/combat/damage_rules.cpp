/*
 * Builds a hit from a designer's damage stats, and requests the status effects that go with it
 * from the target's controller.
 */
#include "entities/combat/damage_rules.h"

#include "entities/core/status_effect_controller.h"

namespace kestrelfall {

Hit MakeHit(const DamageStats& stats, engine::Vec3 force) {
    Hit hit{.damage = static_cast<float>(stats.damage),
            .force = force,
            .canCancelForce = stats.canCancelForce,
            .breakDefense = stats.breakDefense,
            .damageLevel = stats.damageLevel};
    // Without the override flag, the field keeps the value that `Hit` starts with, whatever number
    // the stats hold.
    if (stats.overrideHurtDuration) hit.hurtDuration = stats.hurtDuration;
    if (stats.overrideHurtInvulnerableDuration) hit.hurtInvulnerableDuration = stats.hurtInvulnerableDuration;
    return hit;
}

void RequestStatusEffects(const DamageStats& stats, GameEntity& target) {
    if (!target.statusEffectController) return;
    // The answer of `TryAdd` is not used, so one refused effect does not hold up the rest.
    for (const auto [effectType, duration] : stats.statusEffectStatsList) {
        target.statusEffectController->TryAdd(effectType, duration);
    }
}

}  // namespace kestrelfall
