#pragma once

#include <string>

#include "engine/scene/component.h"

namespace kestrelfall {

class AbilityAction;
class DamageTrigger;
class EntityHitboxBinder;
class EntityModel;
class GameEntity;

/// Gives a damage trigger the damage of an ability's definition, once the entity has loaded that.
class AbilityActionDamageTriggerBinder : public engine::Component {
public:
    engine::Ref<GameEntity> entity;
    engine::Ref<AbilityAction> abilityAction;
    engine::Ref<DamageTrigger> damageTrigger;

    void UpdateDamageTriggerStats(DamageTrigger* trigger);

    void OnFirstFrame() override;
};

/// On a model: finds an ability of the entity that the model is bound to.
class AbilityActionModelBinder : public engine::Component {
public:
    engine::Ref<EntityModel> entityModel;
    std::string abilityId;
    engine::Ref<AbilityAction> abilityAction;

    /// Ignores null.
    virtual void Initialize(AbilityAction* action);

    void OnFirstFrame() override;

private:
    void OnEntityModelInitialized(GameEntity& entity);
};

/// Hands the model's hitboxes to the melee ability.
class AbilityActionModelBinder_MeleeAttack : public AbilityActionModelBinder {
public:
    engine::Ref<EntityHitboxBinder> hitboxBinder;

    void Initialize(AbilityAction* action) override;
};

}  // namespace kestrelfall
