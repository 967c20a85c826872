/*
 * Wires up references at run time: a damage trigger gets its stats from an ability's definition,
 * and a component on a model finds its ability on the entity. Both binders begin in OnFirstFrame,
 * where they subscribe to an initialization event and also run the handler at once if the entity
 * is already there. On the model side the lookup result goes through the virtual Initialize, which
 * the melee variant extends to pass hitboxes on to the action.
 */
#include "entities/abilities/ability_action_binders.h"

#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "entities/abilities/ability_action_melee_attack.h"
#include "entities/combat/damage_trigger.h"
#include "entities/combat/entity_hitbox.h"
#include "entities/core/game_entity.h"
#include "entities/motion/character_action_controller.h"
#include "entities/presentation/entity_model.h"

namespace kestrelfall {

ENGINE_TYPE(AbilityActionDamageTriggerBinder, engine::Component) {
    type.Field("entity", &AbilityActionDamageTriggerBinder::entity);
    type.Field("abilityAction", &AbilityActionDamageTriggerBinder::abilityAction);
    type.Field("damageTrigger", &AbilityActionDamageTriggerBinder::damageTrigger);
    type.Method("UpdateDamageTriggerStats", &AbilityActionDamageTriggerBinder::UpdateDamageTriggerStats);
}

void AbilityActionDamageTriggerBinder::OnFirstFrame() {
    if (!entity) return;
    // Reads damageTrigger when it runs, so a trigger swapped in before the event is the one that
    // gets the stats.
    const auto update = [this] { UpdateDamageTriggerStats(damageTrigger.get()); };
    entity->InitializedEvent.Add(this, update);
    if (entity->isInitialized()) update();
}

void AbilityActionDamageTriggerBinder::UpdateDamageTriggerStats(DamageTrigger* trigger) {
    if (!trigger || !abilityAction) return;
    // Kept even if the definition yields no damage stats yet, so that the entity's event can still
    // fill in this trigger.
    damageTrigger = trigger;
    if (const auto* source = abilityAction->abilityDefinition.As<IHasDamageStats>())
        trigger->stats = source->damageStats();
}

ENGINE_TYPE(AbilityActionModelBinder, engine::Component) {
    type.Field("entityModel", &AbilityActionModelBinder::entityModel);
    type.Field("abilityId", &AbilityActionModelBinder::abilityId);
}

void AbilityActionModelBinder::OnFirstFrame() {
    if (!entityModel) return;
    entityModel->InitializedEvent.Add(this, &AbilityActionModelBinder::OnEntityModelInitialized);
    if (entityModel->entity) OnEntityModelInitialized(*entityModel->entity);
}

void AbilityActionModelBinder::OnEntityModelInitialized(GameEntity& entity) {
    if (const auto* actions = entity.node().Get<CharacterActionController>())
        Initialize(actions->FindAbilityWithId(abilityId));
}

void AbilityActionModelBinder::Initialize(AbilityAction* action) {
    if (action) abilityAction = action;
}

ENGINE_TYPE(AbilityActionModelBinder_MeleeAttack, AbilityActionModelBinder) {
    type.Field("hitboxBinder", &AbilityActionModelBinder_MeleeAttack::hitboxBinder);
}

void AbilityActionModelBinder_MeleeAttack::Initialize(AbilityAction* action) {
    AbilityActionModelBinder::Initialize(action);
    // The cast of null is null, so an id that was not found hands over nothing, just like an
    // action of another kind.
    if (auto* melee = dynamic_cast<AbilityAction_MeleeAttack*>(action))
        melee->InitializeHitboxBinder(hitboxBinder.get());
}

}  // namespace kestrelfall
