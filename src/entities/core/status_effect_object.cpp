/*
 * Registers the effect types and gives them their hold on the entity that carries them. Initialize
 * ties an object to its controller, and everything else reaches the entity through that link. A
 * disabling effect writes control flags on the entity, while a slowing one keeps a modifier on the
 * speed stat from OnAdded to OnRemoved. Initialize has to run before OnAdded, as it prepares the
 * modifier that gets added.
 */
#include "entities/core/status_effect_object.h"

#include "engine/core/registry.h"
#include "entities/core/game_character.h"
#include "entities/core/status_effect_controller.h"
#include "entities/motion/entity_movement_controller.h"

namespace kestrelfall {

ENGINE_TYPE(StatusEffectObject, engine::Component) {
    type.Field("duration", &StatusEffectObject::duration);
    type.Field("positionAnchor", &StatusEffectObject::positionAnchor);
}

ENGINE_TYPE(StatusEffectObject_Disable, StatusEffectObject) {
    type.Field("disableMovement", &StatusEffectObject_Disable::disableMovement);
    type.Field("disableAction", &StatusEffectObject_Disable::disableAction);
}

ENGINE_TYPE(StatusEffectObject_Slow, StatusEffectObject) {
    type.Field("speedModifier", &StatusEffectObject_Slow::speedModifier);
}

StatusEffectType StatusEffectObject::effectType() const {
    return effectDefinition ? effectDefinition->effectType : StatusEffectType::Undefined;
}

void StatusEffectObject::Initialize(StatusEffectController& controller, float newStartTime, float newDuration) {
    effectController = controller;
    startTime = newStartTime;
    duration = newDuration;
}

void StatusEffectObject::SetEffectDefinition(StatusEffectDefinition* definition) { effectDefinition = definition; }

// Null until Initialize has set the controller, so callers check the answer.
GameEntity* StatusEffectObject::owner() const { return effectController ? effectController->owner.get() : nullptr; }

void StatusEffectObject_Disable::ToggleEntityControllability(bool canControl) {
    GameEntity* entity = owner();
    if (!entity) return;
    // Only characters have action control; the movement flag below works for any entity with a
    // movement controller.
    if (auto* character = dynamic_cast<GameCharacter*>(entity); character && disableAction) {
        canControl ? character->EnableActionControl() : character->DisableActionControl();
    }
    if (disableMovement && entity->movementController) entity->movementController->canControl = canControl;
}

void StatusEffectObject_Slow::Initialize(StatusEffectController& controller, float newStartTime, float newDuration) {
    // With a speedModifier of -0.4 the entity keeps 60% of its speed. An empty pointer has a use
    // count of 0, so the first call allocates the record too.
    StatusEffectObject::Initialize(controller, newStartTime, newDuration);
    // A pooled copy uses its record again, unless some stat still holds it.
    if (_statModifier.use_count() != 1) _statModifier = std::make_shared<EntityStatModifier>();
    *_statModifier = {.value = speedModifier, .type = EntityStatModifierType::PercentMultiply, .source = this};
}

void StatusEffectObject_Slow::OnAdded() {
    if (EntityStatsEntry* speed = speedEntry()) speed->AddModifier(_statModifier);
}

void StatusEffectObject_Slow::OnRemoved() {
    // Must be the same record that OnAdded handed over, which is why Initialize never rewrites one
    // that a stat still shares.
    if (EntityStatsEntry* speed = speedEntry()) speed->RemoveModifier(_statModifier);
}

EntityStatsEntry* StatusEffectObject_Slow::speedEntry() const {
    GameEntity* entity = owner();
    return entity ? entity->entityStats()[EntityStatsName::SpeedMultiplier] : nullptr;
}

}  // namespace kestrelfall
