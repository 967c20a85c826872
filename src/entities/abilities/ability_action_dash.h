#pragma once

#include "entities/abilities/ability_action_skill.h"

namespace kestrelfall {

class CharacterMotor;

/// Dashes while the button is held, for the definition's duration at most.
class AbilityAction_Dash : public AbilityAction_Skill {
public:
    bool CanExecute() const override;
    void Execute() override;
    void Cancel() override;
    void OnActionButtonDown() override;
    void OnActionButtonUp() override { Cancel(); }

protected:
    void OnAbilityDefinitionLoaded() override;
    bool CheckWillExecute() const override { return true; }
    bool CheckIsExecuting() const override;

private:
    CharacterMotor* motor() const;
};

}  // namespace kestrelfall
