#pragma once

#include "entities/abilities/ability_action_skill.h"

namespace kestrelfall {

class EntityStatsModificationController;

/// On until the next press; if aimable, until a later press is released without an aim.
class AbilityAction_ToggleSkill : public AbilityAction_Skill {
public:
    bool CanExecute() const override { return !isStarted() && AbilityAction::CanExecute(); }
    void Execute() override;
    void OnActionButtonDown() override;
    void OnActionButtonUp() override;

protected:
    bool CheckIsExecuting() const override { return isStarted(); }

private:
    bool _isButtonReleasedAfterActionStarted = false;
};

/// A toggle that changes the entity's stats while it is on.
class AbilityAction_ToggleEntityStatsModification : public AbilityAction_ToggleSkill {
public:
    engine::Ref<EntityStatsModificationController> statsModificationController;

protected:
    void OnAbilityDefinitionLoaded() override;
    void OnActionStarted() override;
    void OnActionEnded() override;
};

}  // namespace kestrelfall
