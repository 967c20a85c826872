/*
 * Runs abilities that play one animation and leave the work to its keyframes, along with a kind
 * that teleports the character. `Execute` notes whether the use was aimed by hand, and target
 * lookups during that use go by this stored answer. A keyframe bound to `ExecuteBlink` turns the
 * character first, then moves it along a line that raycasts have measured.
 */
#include "entities/abilities/ability_action_trigger_skill.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/physics/physics.h"
#include "engine/scene/node.h"
#include "entities/core/game_entity.h"
#include "entities/motion/character_movement_controller.h"

namespace kestrelfall {

using engine::Vec3;

ENGINE_TYPE(AbilityAction_TriggerSkill, AbilityAction_Skill) {
    type.Field("lookAtTargetWhenTrigger", &AbilityAction_TriggerSkill::lookAtTargetWhenTrigger);
    type.Method("UpdateLookDirectionWhenTrigger", &AbilityAction_TriggerSkill::UpdateLookDirectionWhenTrigger);
}

ENGINE_TYPE(AbilityAction_TriggerSkill_Blink, AbilityAction_TriggerSkill) {
    type.Field("distanceToTarget", &AbilityAction_TriggerSkill_Blink::distanceToTarget);
    type.Field("forwardDistanceWhenNoTarget", &AbilityAction_TriggerSkill_Blink::forwardDistanceWhenNoTarget);
    type.Field("obstacleLayers", &AbilityAction_TriggerSkill_Blink::obstacleLayers);
    type.Method("ExecuteBlink", &AbilityAction_TriggerSkill_Blink::ExecuteBlink);
}

void AbilityAction_TriggerSkill::Execute() {
    _isAimedByHand = isAimingPreviously();
    TriggerAnimation();
    // `UpdateLookDirectionWhenTrigger` gives up unless the action is started, so this has to come
    // before it.
    SetActionAsStarted(false);
    UpdateLookDirectionWhenTrigger();
}

void AbilityAction_TriggerSkill::UpdateLookDirectionWhenTrigger() {
    // A keyframe may come after a cancel, or on an onlooker's copy, and then nothing would release the lock.
    if (!lookAtTargetWhenTrigger || !movementController || !isStarted()) return;
    // Without a target no lock is taken, and the character keeps the direction that it has.
    if (const engine::Node* target = GetTriggerTarget())
        movementController->LockLookDirection(LevelDirectionTo(*target));
}

void AbilityAction_TriggerSkill_Blink::ExecuteBlink() {
    UpdateLookDirectionWhenTrigger();
    BlinkToTarget();
}

void AbilityAction_TriggerSkill_Blink::BlinkToTarget() {
    if (entity && !entity->isOwner && !entity->hasControl) return;  // An onlooker is told where it has gone.
    const Vec3 start = body().position();
    const engine::Node* target = GetTriggerTarget();  // Aimed by hand, it goes straight ahead.
    const Vec3 way = target ? target->position() - start : body().forward() * forwardDistanceWhenNoTarget;
    const Vec3 direction = engine::Normalized(way);

    // The gap is kept with or without a target: with 10 to go and a gap of 2 it travels 8, and a
    // wall at 6 cuts that to 4.
    float travel = FreeDistance(direction, engine::Length(way)) - distanceToTarget;
    if (travel < 0.0f) {
        // Too close already, so it steps back: as far as its body fits.
        const float radius = entity ? entity->radius : 0.0f;
        // The ray is longer by the radius, which is then taken off again. At 1.5 from the target
        // with a gap of 2, travel is -0.5; a radius of 0.4 casts 0.9 backwards, and a wall at 0.6
        // leaves a step of 0.2. The `max` stops a wall nearer than the radius from pushing it
        // forward.
        travel = -std::max(0.0f, FreeDistance(-direction, radius - travel) - radius);
    }
    body().setPosition(start + direction * travel);
}

float AbilityAction_TriggerSkill_Blink::FreeDistance(Vec3 direction, float limit) const {
    const auto hit =
        engine::physics::Raycast(body().position(), direction, limit, obstacleLayers, engine::Triggers::Ignore);
    return hit ? hit->distance : limit;
}

}  // namespace kestrelfall
