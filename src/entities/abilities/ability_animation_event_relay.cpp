/*
 * Passes animation keyframe events on to abilities and to melee lunges. The relay looks up the
 * ability by the event's string, then gives the event's int to that ability's animator or uses it
 * as a lock switch. The melee component reaches its animation controller through a separate relay,
 * and checks for binding and distance before it asks for a force. Where a link in these chains is
 * unset, the event has no effect.
 */
#include "entities/abilities/ability_animation_event_relay.h"

#include "engine/animation/animation_clip.h"
#include "engine/scene/node.h"
#include "entities/abilities/ability_action.h"
#include "entities/abilities/ability_animator.h"
#include "entities/core/game_character.h"
#include "entities/core/status_effect_controller.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/entity_targeting_controller.h"
#include "entities/presentation/entity_animation_controller.h"

namespace kestrelfall {

using engine::AnimationEvent;

namespace {

/// From edge to edge, on the level; infinite for what has no target.
float GapToTarget(const GameEntity* entity) {
    // The cast gives null for a null entity too, so both that and an entity that is no character
    // end up as having no target.
    const auto* character = dynamic_cast<const GameCharacter*>(entity);
    const engine::Node* target =
        character && character->targetingController ? character->targetingController->currentTarget() : nullptr;
    if (!target) return engine::kInfinity;

    const GameEntity* opponent = target->Get<GameEntity>();
    const float distance = engine::Length(engine::Flattened(target->position() - character->node().position()));
    // Centres 3 apart with radii of 0.5 and 0.7 leave a gap of 1.8. It goes below zero when the
    // two overlap, and a target that is no entity counts as a point.
    return distance - character->radius - (opponent ? opponent->radius : 0.0f);
}

bool IsBound(const GameEntity* entity) {
    return entity && entity->statusEffectController &&
           entity->statusEffectController->HasEffect(StatusEffectType::Bound);
}

}  // namespace

ENGINE_TYPE(AbilityAnimationEventRelay, engine::Component) {
    // The method has two overloads, so its bare address would be ambiguous here; the lambda picks
    // the one that takes the whole event.
    type.Method("InvokeAbilityAnimationEvent", [](AbilityAnimationEventRelay& relay, const AnimationEvent& event) {
        relay.InvokeAbilityAnimationEvent(event);
    });
    type.Method("ToggleMovementLock", &AbilityAnimationEventRelay::ToggleMovementLock);
}

void AbilityAnimationEventRelay::OnFirstFrame() {
    // Looked up once. While the reference is unset, `FindAbility` returns null and keyframes are
    // dropped.
    characterActionController = node().GetInParents<CharacterActionController>();
}

AbilityAction* AbilityAnimationEventRelay::FindAbility(std::string_view abilityId) const {
    // An empty id is not searched for, so an event without a string cannot match an ability that
    // was left without an id.
    return characterActionController && !abilityId.empty() ? characterActionController->FindAbilityWithId(abilityId)
                                                           : nullptr;
}

void AbilityAnimationEventRelay::InvokeAbilityAnimationEvent(const AnimationEvent& animationEvent) {
    InvokeAbilityAnimationEvent(animationEvent.stringParameter, animationEvent.intParameter);
}

void AbilityAnimationEventRelay::InvokeAbilityAnimationEvent(std::string_view abilityId, int eventIndex) {
    const AbilityAction* ability = FindAbility(abilityId);
    // The index goes on unchecked, because the animator itself ignores one outside its list.
    if (ability && ability->abilityAnimator) ability->abilityAnimator->InvokeAbilityAnimationEvent(eventIndex);
}

void AbilityAnimationEventRelay::ToggleMovementLock(const AnimationEvent& animationEvent) {
    AbilityAction* ability = FindAbility(animationEvent.stringParameter);
    // Any int other than 0 locks, negative ones included.
    if (ability) ability->ToggleMovementLock(animationEvent.intParameter != 0);
}

ENGINE_TYPE(AbilityAnimationEventRelay_MeleeAttack, engine::Component) {
    type.Field("animationEventRelay", &AbilityAnimationEventRelay_MeleeAttack::animationEventRelay);
    type.Method("SetRelativePursueForce", &AbilityAnimationEventRelay_MeleeAttack::SetRelativePursueForce);
}

void AbilityAnimationEventRelay_MeleeAttack::SetRelativePursueForce(const AnimationEvent& animationEvent) {
    EntityAnimationController* controller =
        animationEventRelay ? animationEventRelay->animationController.get() : nullptr;
    // Swings are free, so their lunges would carry a bound character at half its running speed.
    if (!controller || IsBound(controller->entity())) return;
    // A gap equal to the event's float still lunges: for 1.5, a gap of 1.5 does and 1.4 does not.
    // Without a target the gap is infinite, so the swing lunges whatever finite limit is set.
    if (GapToTarget(controller->entity()) >= animationEvent.floatParameter) {
        controller->SetRelativeForce(animationEvent.stringParameter);
    }
}

}  // namespace kestrelfall
