#pragma once

#include "entities/abilities/ability_action.h"

namespace kestrelfall {

class AbilityAnimator_MeleeAttack;
class EntityHitboxBinder;

/// A combo: the first press starts and pays for it, and a press during a swing chains the next one for free.
class AbilityAction_MeleeAttack : public AbilityAction {
public:
    engine::Ref<EntityHitboxBinder> hitboxBinder;
    float targetLockOnRotationLerpSpeed = 0.1f;  ///< The share of the turn to the target that a follow-up makes.

    void Initialize(CharacterActionController& controller) override;
    /// Gives the binder's hitboxes their owner and, in order, the definition's damage. Null is ignored.
    void InitializeHitboxBinder(EntityHitboxBinder* binder);
    void Execute() override;
    /// Turns by the share `t` of the way.
    void LookAtTarget(const engine::Node& target, float t);

protected:
    bool CheckWillExecute() const override;
    bool CheckIsExecuting() const override;

private:
    engine::Ref<AbilityAnimator_MeleeAttack> _abilityAnimator_MeleeAttack;
};

}  // namespace kestrelfall
