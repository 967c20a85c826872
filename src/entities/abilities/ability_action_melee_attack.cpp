/*
 * Runs a melee combo by steering an attack animator and turning the character towards its target.
 * Hitboxes come from the action's own field in Initialize or from a model through
 * InitializeHitboxBinder, which gives them damage and owner in either case. Execute both opens the
 * combo and extends it, and tells the two apart by asking the animator whether a swing is in
 * progress.
 */
#include "entities/abilities/ability_action_melee_attack.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/scene/node.h"
#include "entities/abilities/ability_animator.h"
#include "entities/combat/entity_hitbox.h"
#include "entities/core/game_entity.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/character_movement_controller.h"
#include "entities/presentation/entity_animation_controller.h"

namespace kestrelfall {

ENGINE_TYPE(AbilityAction_MeleeAttack, AbilityAction) {
    type.Field("hitboxBinder", &AbilityAction_MeleeAttack::hitboxBinder);
    type.Field("targetLockOnRotationLerpSpeed", &AbilityAction_MeleeAttack::targetLockOnRotationLerpSpeed);
    // The hitboxes come with the model, where the character's own data cannot name them.
    type.Method("ToggleHitboxGroups", [](AbilityAction_MeleeAttack& action, bool active) {
        if (action.hitboxBinder) action.hitboxBinder->ToggleHitboxGroups(active);
    });
}

void AbilityAction_MeleeAttack::Initialize(CharacterActionController& controller) {
    AbilityAction::Initialize(controller);
    _abilityAnimator_MeleeAttack = abilityAnimator.As<AbilityAnimator_MeleeAttack>();
    InitializeHitboxBinder(hitboxBinder.get());
}

void AbilityAction_MeleeAttack::InitializeHitboxBinder(EntityHitboxBinder* binder) {
    if (!binder) return;
    hitboxBinder = binder;
    if (const auto* definition = abilityDefinition.As<AbilityDefinition_MeleeAttack>()) {
        const std::vector<DamageStats>& hits = definition->hitboxDamageStatsList;
        // The shorter list sets the limit: with three hits and two hitboxes, hits 0 and 1 are
        // assigned and the third is unused. Surplus hitboxes keep the stats they have.
        for (std::size_t index = 0; index < std::min(hits.size(), binder->hitboxes.size()); ++index) {
            if (EntityHitbox* hitbox = binder->hitboxes[index].get()) hitbox->damageStats = hits[index];
        }
    }
    // Skipped if the binder arrives before there is a controller. The binder is kept, and
    // Initialize passes it through here again.
    if (actionController) binder->Initialize(actionController->entity());
}

void AbilityAction_MeleeAttack::Execute() {
    const engine::Node* target = GetCurrentTarget();
    // Read before StartAttack can change the animator's state, because the turn at the end depends
    // on it too.
    const bool isFollowUp = CheckIsExecuting();
    if (isFollowUp) {
        // Needs no null check, since CheckIsExecuting is true only with an animator.
        _abilityAnimator_MeleeAttack->canContinueNextHit = true;
    } else {
        if (_abilityAnimator_MeleeAttack) _abilityAnimator_MeleeAttack->StartAttack(isAimingPreviously());
        SetActionAsStarted(false);
    }
    if (target) LookAtTarget(*target, isFollowUp ? targetLockOnRotationLerpSpeed : 1.0f);
}

void AbilityAction_MeleeAttack::LookAtTarget(const engine::Node& target, float t) {
    if (!movementController) return;
    const engine::Quat facing = engine::LookRotation(LevelDirectionTo(target), body().up());
    // The opening swing passes 1 and faces the target at once. A follow-up makes one partial turn
    // per press, a tenth of the way at the default speed.
    movementController->SetRotation(engine::Lerp(body().rotation(), facing, t));
}

/// Another ability may take the animation before the first swing is entered, and then no swing would ever end this.
bool AbilityAction_MeleeAttack::CheckWillExecute() const {
    const AbilityAnimator_MeleeAttack* animator = _abilityAnimator_MeleeAttack.get();
    if (!animator || !animator->animationController || animator->isInAttackState()) return true;
    const int requested = animator->animationController->GetCurrentState(animator->attackStateLayer);
    // Either opening state counts, because the attack may have been started with or without an
    // aim.
    return requested == animator->initialAttackStateId || requested == animator->initialAttackStateId_Aimed;
}

bool AbilityAction_MeleeAttack::CheckIsExecuting() const {
    return _abilityAnimator_MeleeAttack && _abilityAnimator_MeleeAttack->isInAttackState();
}

}  // namespace kestrelfall
