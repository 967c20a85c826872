#pragma once

#include <string>

#include "entities/presentation/entity_animation_state.h"

namespace kestrelfall {

class AbilityAction;
class AbilityAnimationEventRelay;
class AbilityAnimator;
class AbilityAnimator_MeleeAttack;

/// A state that belongs to one of the character's abilities.
class AnimationState_Ability : public CharacterAnimationState {
public:
    std::string abilityId;

protected:
    void Initialize(engine::Animator& animator) override;

    engine::Ref<AbilityAction> abilityAction;
    engine::Ref<AbilityAnimator> abilityAnimator;
};

/// One hit of a combo: it leads on to the next if the player has pressed again, and else ends the chain.
class AnimationState_Ability_MeleeAttack : public AnimationState_Ability {
public:
    float timeToContinueNextHit = 0.9f;  ///< In plays of the clip.
    bool hasNextHitToContinue = true;
    int nextHitStateId = 0;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) override;

protected:
    void OnUpdate(const engine::AnimatorStateInfo& stateInfo) override;
    void OnFinished() override;

private:
    AbilityAnimator_MeleeAttack* meleeAnimator() const;

    bool _continueNextHit = false;
};

/// Lasts until its toggle goes off.
class AnimationState_Ability_ToggleSkill : public AnimationState_Ability {
protected:
    void OnUpdate(const engine::AnimatorStateInfo& stateInfo) override;
};

/// Fires an ability's animation events as a state begins and ends, however it ends.
class AnimationState_AbilityAnimationEventTrigger : public engine::StateBehaviour {
public:
    std::string abilityId;
    bool playEventOnEnter = false;
    int eventIndex_Enter = -1;
    bool playEventOnExit = false;
    int eventIndex_Exit = -1;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) override;

private:
    void Invoke(engine::Animator& animator, int eventIndex);

    engine::Ref<AbilityAnimationEventRelay> _relay;
};

}  // namespace kestrelfall
