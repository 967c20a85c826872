/*
 * Runs the states of a character's animation graph and keeps them in step with the entity's
 * animation controller. On entry a state reports its id to the controller. On update it first
 * checks that the controller still holds that id, then handles the end of the clip, then asks its
 * NextState rule for a successor and sends that id back through ChangeState. The rules just read
 * the character controller, and the order of their tests is their priority. Updates rely on the
 * first entry having settled the layer, the id and the controller.
 */
#include "entities/presentation/entity_animation_state.h"

#include "engine/animation/animator.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace kestrelfall {

using engine::Animator;
using engine::AnimatorStateInfo;
using Id = CharacterAnimationStateId;

ENGINE_TYPE(EntityAnimationState, engine::StateBehaviour) {
    type.Field("layer", &EntityAnimationState::layer);
    type.Field("stateId", &EntityAnimationState::stateId);
    type.Field("updateMode", &EntityAnimationState::updateMode);
    type.Field("finishTime", &EntityAnimationState::finishTime);
    type.Field("exitOnFinished", &EntityAnimationState::exitOnFinished);
    type.Field("exitStateId_Idle", &EntityAnimationState::exitStateId_Idle);
    type.Field("exitStateId_Movement", &EntityAnimationState::exitStateId_Movement);
}

ENGINE_TYPE(CharacterAnimationState, EntityAnimationState) {}
ENGINE_TYPE(CharacterAnimationState_Idle, CharacterAnimationState) {}
ENGINE_TYPE(CharacterAnimationState_Movement, CharacterAnimationState) {}
ENGINE_TYPE(CharacterAnimationState_Jump, CharacterAnimationState) {}
ENGINE_TYPE(CharacterAnimationState_Fall, CharacterAnimationState) {}
ENGINE_TYPE(CharacterAnimationState_Landed, CharacterAnimationState) {}
ENGINE_TYPE(CharacterAnimationState_Dash, CharacterAnimationState) {}
// Has no rule of its own, so the inherited one never proposes a successor. The state ends through
// exitOnFinished or through a change made elsewhere.
ENGINE_TYPE(CharacterAnimationState_Hurt, CharacterAnimationState) {}

void EntityAnimationState::OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo) {
    _isFinished = false;
    // The exchange returns the old flag, so this block runs on the first entry alone. Values from
    // the data win, then those of the graph's state, then Default for the id. Afterwards both
    // optionals hold a value, which the dereferences of layer and stateId depend on.
    if (!std::exchange(_isInitialized, true)) {
        layer = layer.value_or(stateInfo.layer);
        stateId = stateId.value_or(stateInfo.id.value_or(Id::Default));
        Initialize(animator);
    }
    ChangeState(*stateId);  // However the graph came here, the controller now agrees with it.
}

void EntityAnimationState::Initialize(Animator& animator) {
    animationController = animator.node().GetInParents<EntityAnimationController>();
}

void EntityAnimationState::OnStateUpdate(Animator&, const AnimatorStateInfo& stateInfo) {
    // Once the controller has moved on to another id, this state must not ask for changes any
    // more, even if the graph still updates it. The null test comes first because layer may be
    // empty before the first entry.
    if (!animationController || animationController->GetCurrentState(*layer) != stateId) return;
    // With finishTime 1.0 this holds from the end of the first play, with 2.5 from the middle of
    // the third.
    if (stateInfo.normalizedTime >= finishTime) {
        _isFinished = true;
        OnFinished();
    }
    const bool isAlwaysUpdated = updateMode == EntityAnimationStateUpdateMode::AlwaysUpdate;
    if (animationController && (isAlwaysUpdated || animationController->enableStateUpdate)) OnUpdate(stateInfo);
}

void EntityAnimationState::OnFinished() {
    if (exitOnFinished) Exit();
}

void EntityAnimationState::Exit() {
    // Without a controller this picks the idle id, and ChangeState then does nothing with it.
    ChangeState(animationController && animationController->hasMovement() ? exitStateId_Movement : exitStateId_Idle);
}

void EntityAnimationState::ChangeState(int id) {
    if (animationController) animationController->ChangeState(id, *layer);
}

void CharacterAnimationState::Initialize(Animator& animator) {
    // The base call finds the controller that the next line casts, so it has to come first.
    EntityAnimationState::Initialize(animator);
    _body = animationController.As<CharacterAnimationController>();
}

void CharacterAnimationState::OnUpdate(const AnimatorStateInfo&) {
    const CharacterAnimationController* body = characterAnimationController();
    // A controller that is not a character's leaves body null, and then no rule is asked.
    if (const std::optional<int> next = body ? NextState(*body) : std::nullopt) ChangeState(*next);
}

std::optional<int> CharacterAnimationState_Idle::NextState(const CharacterAnimationController& body) const {
    // A body that is both falling and moving goes to Fall, because movement is tested last.
    if (body.shouldJump()) return Id::Jump;
    if (body.isFalling()) return Id::Fall;
    if (body.hasMovement()) return Id::Movement;
    return std::nullopt;
}

std::optional<int> CharacterAnimationState_Movement::NextState(const CharacterAnimationController& body) const {
    if (body.shouldJump()) return Id::Jump;
    if (body.isFalling()) return Id::Fall;
    if (!body.hasMovement()) return Id::Idle;
    return std::nullopt;
}

std::optional<int> CharacterAnimationState_Jump::NextState(const CharacterAnimationController& body) const {
    // Touching the ground leads to Landed even while moving; the rule of Landed can then pass on
    // to Movement.
    if (body.isGrounded()) return Id::Landed;
    if (body.isFalling()) return Id::Fall;
    return std::nullopt;
}

std::optional<int> CharacterAnimationState_Fall::NextState(const CharacterAnimationController& body) const {
    // Landing in motion skips Landed and goes straight to Movement. A wish to jump counts here
    // only while the body is off the ground.
    if (body.isGrounded()) return body.hasMovement() ? Id::Movement : Id::Landed;
    if (body.shouldJump()) return Id::Jump;
    return std::nullopt;
}

std::optional<int> CharacterAnimationState_Landed::NextState(const CharacterAnimationController& body) const {
    // Nothing here leads to Idle. A body that stands still stays in Landed until exitOnFinished or
    // some other change ends it.
    if (body.shouldJump()) return Id::Jump;
    if (body.hasMovement()) return Id::Movement;
    return std::nullopt;
}

std::optional<int> CharacterAnimationState_Dash::NextState(const CharacterAnimationController& body) const {
    // While the dash lasts, neither a jump nor a fall can interrupt it from here.
    if (body.isDashing()) return std::nullopt;
    if (body.isGrounded()) return body.hasMovement() ? Id::Movement : Id::Idle;
    return Id::Fall;
}

}  // namespace kestrelfall
