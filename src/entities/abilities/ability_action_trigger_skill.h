#pragma once

#include "engine/scene/layers.h"
#include "entities/abilities/ability_action_skill.h"

namespace kestrelfall {

/// Plays its animation once; the animation's events do the rest.
class AbilityAction_TriggerSkill : public AbilityAction_Skill {
public:
    /// The lock that this takes is only released if the action also locks movement or rotation.
    bool lookAtTargetWhenTrigger = false;

    bool CanExecute() const override { return !isStarted() && AbilityAction::CanExecute(); }
    void Execute() override;
    /// Turns to the automatic target, unless the player aimed this use by hand.
    void UpdateLookDirectionWhenTrigger();

protected:
    /// The automatic target, or null if the player aimed this use by hand. Keyframes come after the release, when the
    /// aim has gone and the targeting would take over again.
    const engine::Node* GetTriggerTarget() const { return _isAimedByHand ? nullptr : GetCurrentTarget(); }

private:
    bool _isAimedByHand = false;
};

/// Teleports to the target, or straight ahead.
class AbilityAction_TriggerSkill_Blink : public AbilityAction_TriggerSkill {
public:
    float distanceToTarget = 2.0f;  ///< Kept from the target, or from the obstacle in the way.
    float forwardDistanceWhenNoTarget = 10.0f;
    engine::LayerMask obstacleLayers;

    /// Bind an animation event to it.
    void ExecuteBlink();

private:
    void BlinkToTarget();
    /// From the character to the first obstacle, or `limit`.
    float FreeDistance(engine::Vec3 direction, float limit) const;
};

}  // namespace kestrelfall
