#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class CharacterAnimationController;
class CharacterMovementController;

/// The animation side of an ability: it starts the ability's states, tells whether they are playing, and holds the
/// numbered callbacks that their keyframes fire.
class AbilityAnimator : public engine::Component {
public:
    std::vector<engine::BoundEvent<>> animationEvents;
    engine::Ref<CharacterAnimationController> animationController;  ///< Set by `Initialize`.

    virtual void Initialize(CharacterAnimationController& controller);
    /// Ignores an index that it has no callbacks for.
    void InvokeAbilityAnimationEvent(int eventIndex);
};

/// Starts a chain of attack states, which share a tag.
class AbilityAnimator_MeleeAttack : public AbilityAnimator {
public:
    int attackStateLayer = 0;
    int initialAttackStateId = -1;
    int initialAttackStateId_Aimed = -1;  ///< When the player aimed by hand.
    std::string attackStateTag;

    bool canContinueNextHit = false;  ///< The player has asked for a follow-up.

    void Initialize(CharacterAnimationController& controller) override;
    void StartAttack(bool isAiming);
    void ContinueNextHit(int stateId);
    /// As of this frame's hook.
    bool isInAttackState() const { return _isInAttackState; }

    void OnFrame() override;

private:
    engine::Ref<CharacterMovementController> _characterMovementController;
    int _attackStateTagHash = 0;
    bool _isInAttackState = false;
};

/// Plays one skill state. With neither a state name nor a tag it never counts as playing.
class AbilityAnimator_TriggerSkill : public AbilityAnimator {
public:
    engine::BoundEvent<> triggeredEvent;
    int skillAnimationLayer = 0;
    int skillAnimationStateId = 0;
    std::string skillAnimationStateName;
    std::string skillAnimationTagName;
    bool playImmediate = false;  ///< Restarts the named state even if it is still playing.

    virtual void TriggerAnimation();
    /// Its state is still the one that is asked for.
    bool WillPlayAnimation() const;
    virtual bool IsPlayingAnimation() const;

    void OnCreate() override;

private:
    static constexpr std::int32_t kNoHash = -1;

    std::int32_t _skillAnimationStateNameHash = kNoHash;
    std::int32_t _skillAnimationTagNameHash = kNoHash;
};

}  // namespace kestrelfall
