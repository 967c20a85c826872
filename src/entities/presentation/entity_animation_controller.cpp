/*
 * Keeps the state ids of two animation layers and mirrors them into integer parameters of the
 * animator. Initialize ties the controller to an entity, after which hurt and status effect events
 * arrive here and become state changes. ChangeState is the route by which an id changes: it stores
 * the id, writes the parameter and then raises the event. Pushes from keyframe events take another
 * path, through the relay on the model to the movement controller or to a handler set in its
 * place.
 */
#include "entities/presentation/entity_animation_controller.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "entities/core/status_effect_object.h"
#include "entities/motion/character_motor.h"
#include "entities/motion/character_movement_controller.h"

namespace kestrelfall {

using engine::Vec3;

namespace {

// Guards the indexing of the id array, which has exactly two elements.
bool IsLayer(int layer) { return layer == 0 || layer == 1; }

/// Empty parts are dropped, and a part that is missing or no number counts as 0.
Vec3 ParseForce(std::string_view text) {
    Vec3 force{};
    int axis = 0;
    for (const std::string_view part : engine::text::Split(text, ',')) {
        // The axis advances only on a part that is not empty: "1,,2" gives (1, 2, 0), while
        // "1,x,2" gives (1, 0, 2). Parts after the third number are ignored.
        if (!part.empty() && axis < 3) force[axis++] = engine::text::ParseFloat(part).value_or(0.0f);
    }
    return force;
}

}  // namespace

ENGINE_TYPE(StatusEffectAnimationInfo) {
    type.Field("statusEffectType", &StatusEffectAnimationInfo::statusEffectType);
    type.Field("animationLayer", &StatusEffectAnimationInfo::animationLayer);
    type.Field("animationStateId_EffectAdded", &StatusEffectAnimationInfo::animationStateId_EffectAdded);
    type.Field("animationStateId_EffectRemoved", &StatusEffectAnimationInfo::animationStateId_EffectRemoved);
}

ENGINE_TYPE(EntityAnimationController, engine::Component) {
    type.Field("_animator", &EntityAnimationController::_animator, &EntityAnimationController::setAnimator);
    type.Field("statusEffectAnimationInfoList", &EntityAnimationController::statusEffectAnimationInfoList);
    type.Field("enableStateUpdate", &EntityAnimationController::enableStateUpdate);
    type.Field("canUpdateForce", &EntityAnimationController::canUpdateForce);
    type.Method("CancelForce", &EntityAnimationController::CancelForce);
}

void EntityAnimationController::Initialize(GameEntity& entity) {
    // The old subscriptions go first, so that initializing again, even with the same entity, does
    // not make each event arrive twice.
    if (_entity) {
        _entity->HurtEvent.RemoveAll(this);
        if (StatusEffectController* effects = _entity->statusEffectController.get()) {
            effects->EffectAddedEvent.RemoveAll(this);
            effects->EffectRemovedEvent.RemoveAll(this);
        }
    }
    entity.HurtEvent.Add(this, &EntityAnimationController::OnEntityHurt);
    if (StatusEffectController* effects = entity.statusEffectController.get()) {
        effects->EffectAddedEvent.Add(this, &EntityAnimationController::OnStatusEffectAdded);
        effects->EffectRemovedEvent.Add(this, &EntityAnimationController::OnStatusEffectRemoved);
    }
    _entity = entity;
    // The effect and movement controllers are taken from the entity as it is now, so they must be
    // set before this call. A movement controller swapped later is not noticed until the next
    // Initialize.
    _movementController = entity.movementController;
}

EntityMovementController* EntityAnimationController::movementController() const { return _movementController.get(); }

engine::Animator* EntityAnimationController::animator() const { return _animator.get(); }

void EntityAnimationController::setAnimator(engine::Animator* animator) {
    _animator = animator;
    // Writes the parameters directly, because ChangeState would find the ids unchanged and return
    // before reaching the new animator.
    for (const int layer : {0, 1}) WriteParameter(layer);
}

int EntityAnimationController::GetCurrentState(int layer) const { return IsLayer(layer) ? _stateIds[layer] : 0; }

void EntityAnimationController::ChangeState(int stateId, int layer) {
    // The id is stored even as it is compared. Asking for Hurt twice in a row therefore raises the
    // event once, and the second call does not restart the state.
    if (!IsLayer(layer) || std::exchange(_stateIds[layer], stateId) == stateId) return;
    WriteParameter(layer);
    // Raised last, so a listener that asks for the current state already gets the new id.
    StateChangedEvent.Raise(layer);
}

void EntityAnimationController::WriteParameter(int layer) {
    // Without an animator the id is still kept, and setAnimator writes it once there is one.
    if (_animator)
        _animator->SetInteger(layer == 0 ? AnimParam_StateId_Layer0 : AnimParam_StateId_Layer1, _stateIds[layer]);
}

// Leaves the stored ids and the event alone, so GetCurrentState goes on reporting the id from the
// last ChangeState.
void EntityAnimationController::PlayImmediate(int stateNameHash, int layer) {
    // The state begins at once whatever its fade, which only keeps the pose from snapping.
    if (_animator) _animator->CrossFadeInSeconds(stateNameHash, std::nullopt, layer);
}

void EntityAnimationController::OnEntityHurt(GameEntity& entity, GameEntity*, float, int damageLevel, Vec3) {
    // The entity decides from the damage level whether the hit interrupts it; a hit that does not
    // leaves the current animation running.
    if (entity.ShouldDamageCancelAction(damageLevel)) ChangeState(CharacterAnimationStateId::Hurt, 0);
}

const StatusEffectAnimationInfo* EntityAnimationController::GetStatusEffectAnimationInfo(
    StatusEffectType statusEffectType) const {
    // With duplicate entries for a type, the first one counts. The returned pointer leads into the
    // list and holds only until the list is changed.
    const auto found = std::ranges::find(statusEffectAnimationInfoList, statusEffectType,
                                         &StatusEffectAnimationInfo::statusEffectType);
    return found == statusEffectAnimationInfoList.end() ? nullptr : &*found;
}

void EntityAnimationController::OnStatusEffectAdded(StatusEffectObject& effect) {
    const StatusEffectAnimationInfo* info = GetStatusEffectAnimationInfo(effect.effectType());
    // An effect type that is not listed changes nothing, and neither does an entry whose layer is
    // not 0 or 1, since ChangeState rejects it.
    if (info) ChangeState(info->animationStateId_EffectAdded, info->animationLayer);
}

void EntityAnimationController::OnStatusEffectRemoved(StatusEffectObject& effect) {
    const StatusEffectAnimationInfo* info = GetStatusEffectAnimationInfo(effect.effectType());
    if (info) ChangeState(info->animationStateId_EffectRemoved, info->animationLayer);
}

void EntityAnimationController::SetRelativeForce(std::string_view forceVectorString) {
    // The switch applies to this path alone: code that calls AddForce directly can push the entity
    // even while it is off.
    if (canUpdateForce) AddForce(ParseForce(forceVectorString), true, true);
}

void EntityAnimationController::AddForce(Vec3 force, bool isRelative, bool shouldResetCurrentForce) {
    // A zero force returns before the reset, so "0,0,0" or text without any number leaves the
    // current force in place. Stopping the entity takes CancelForce.
    if (engine::LengthSquared(force) == 0.0f) return;
    if (shouldResetCurrentForce) CancelForce();
    // Turns the force from the entity's frame into world space. Before Initialize there is no
    // entity to turn it by, and it is passed on as it is.
    AddForce(isRelative && _entity ? _entity->node().TransformDirection(force) : force);
}

void EntityAnimationController::AddForce(Vec3 force) {
    // The handler replaces the movement controller rather than running beside it. Pushing and
    // cancelling test their handlers separately, so setting just one of them splits the two
    // between different receivers.
    if (addForceHandler) {
        addForceHandler(force);
    } else if (_movementController) {
        _movementController->AddForce(force);
    }
}

void EntityAnimationController::CancelForce() {
    if (cancelForceHandler) {
        cancelForceHandler();
    } else if (_movementController) {
        _movementController->CancelForce();
    }
}

bool EntityAnimationController::hasMovement() const {
    return _movementController && _movementController->hasMovement();
}
bool EntityAnimationController::isGrounded() const { return _movementController && _movementController->isGrounded(); }
bool EntityAnimationController::isFalling() const { return _movementController && _movementController->isFalling(); }
bool EntityAnimationController::isHurt() const { return _entity && _entity->isHurt(); }

ENGINE_TYPE(CharacterAnimationController, EntityAnimationController) {
    type.Field("minVerticalSpeedForJump", &CharacterAnimationController::minVerticalSpeedForJump);
}

bool CharacterAnimationController::shouldJump() const {
    // Both conditions matter: running up a slope can exceed the vertical speed while grounded, and
    // falling is off the ground with a negative speed. The comparison is strict, so exactly 1.0
    // with the default is not yet a jump.
    return movementController() && movementController()->velocity().y > minVerticalSpeedForJump && !isGrounded();
}

bool CharacterAnimationController::isDashing() const {
    // The cast yields null for no controller as well as for one of another kind, such as that of a
    // plain rigid body, and both then count as not dashing.
    const auto* movement = dynamic_cast<CharacterMovementController*>(movementController());
    return movement && movement->motor() && movement->motor()->isDashing();
}

ENGINE_TYPE(EntityAnimationEventRelay, engine::Component) {
    type.Method("SetRelativeForce", &EntityAnimationEventRelay::SetRelativeForce);
    type.Method("ExtendFrame", &EntityAnimationEventRelay::ExtendFrame);
}

void EntityAnimationEventRelay::OnFirstFrame() {
    // Replaces whatever was assigned before. Clip events that come earlier, with nothing assigned,
    // are dropped by the check in SetRelativeForce.
    animationController = node().GetInParents<EntityAnimationController>();
}

void EntityAnimationEventRelay::SetRelativeForce(const std::string& forceVectorString) {
    if (animationController) animationController->SetRelativeForce(forceVectorString);
}

}  // namespace kestrelfall
