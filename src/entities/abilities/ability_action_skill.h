#pragma once

#include "entities/abilities/ability_action.h"

namespace kestrelfall {

class AbilityAnimator_TriggerSkill;

/// The base of the actions that play one skill animation. Unless a variant says otherwise they execute for as long as
/// it plays, and are cancelled if another state takes its place before it is entered. Without an animator they never
/// end by themselves.
class AbilityAction_Skill : public AbilityAction {
public:
    void Initialize(CharacterActionController& controller) override;

protected:
    void TriggerAnimation();
    bool CheckWillExecute() const override;
    bool CheckIsExecuting() const override;

private:
    engine::Ref<AbilityAnimator_TriggerSkill> _abilityAnimator_TriggerSkill;
};

}  // namespace kestrelfall
