/*
 * Shows an aim in the world while its ability is being aimed. Once Initialize has supplied the
 * ability, each late frame passes the answer of IsActivatable to setIsActivated and, while that is
 * true, eases a stored pose towards the ability's anchor and aim and writes it to
 * indicatorTransform. The circle and line kinds keep this cycle and add only the size of a widget,
 * set in Initialize and again by their update methods.
 */
#include "ui/hud/aiming/aiming_indicator.h"

#include "engine/core/clock.h"
#include "engine/scene/node.h"
#include "engine/widgets/widget.h"
#include "entities/abilities/ability_action.h"
#include "entities/motion/character_action_controller.h"

namespace kestrelfall {

ENGINE_TYPE(AimingIndicator, engine::Component) {
    type.Field("indicatorTransform", &AimingIndicator::indicatorTransform);
    type.Field("positionAnchor", &AimingIndicator::positionAnchor);
    type.Field("relativePositionOffset", &AimingIndicator::relativePositionOffset);
    type.Field("indicatorPositionUpdateSpeed", &AimingIndicator::indicatorPositionUpdateSpeed);
    type.Field("indicatorRotationUpdateSpeed", &AimingIndicator::indicatorRotationUpdateSpeed);
    type.Field("activatedEvent", &AimingIndicator::ActivatedEvent);
    type.Field("deactivatedEvent", &AimingIndicator::DeactivatedEvent);
}

void AimingIndicator::OnCreate() {
    if (!indicatorTransform) indicatorTransform = node();
}

void AimingIndicator::Initialize(AbilityAction& action) { _abilityAction = action; }

// A missing controller leaves the entity null, so the last test also covers an ability that has no
// character to aim with.
bool AimingIndicator::IsActivatable() const {
    const AbilityAction* action = _abilityAction.get();
    if (!action || !action->isAimingCurrently()) return false;
    // Unlike a thumb, a gamepad's stick also aims an ultimate that is not charged, and goes on after the release.
    if (!action->IsInteractable() || action->previousInputButtonState == GameInputButtonState::Up) return false;

    const CharacterActionController* controller = action->actionController.get();
    const GameEntity* entity = controller ? controller->entity() : nullptr;
    return entity && controller->canControl && !entity->isDestroyed() && entity->node().activeInHierarchy();
}

// The flag changes before the hook runs, and the hook runs only on a real change, so the late
// frame and OnDisable can both call this freely without raising an event twice.
void AimingIndicator::setIsActivated(bool isActivated) {
    if (std::exchange(_isActivated, isActivated) != isActivated) isActivated ? OnActivated() : OnDeactivated();
}

void AimingIndicator::OnLateFrame() {
    // Read before the update, to tell the first shown frame from later ones. On the first the
    // shares are 1, so the pose jumps into place instead of sliding over from where the last aim
    // ended.
    const bool wasActivated = _isActivated;
    setIsActivated(IsActivatable());
    if (!_isActivated) return;

    const float deltaTime = engine::Clock::deltaTime();
    // At the default speed of 100, a frame of 0.005 s covers half of the remaining way.
    UpdateIndicatorTransform(wasActivated ? deltaTime * indicatorPositionUpdateSpeed : 1.0f,
                             wasActivated ? deltaTime * indicatorRotationUpdateSpeed : 1.0f);
}

// The pose is kept here, because the node's own turns with the character that carries it.
void AimingIndicator::UpdateIndicatorTransform(float positionShare, float rotationShare) {
    const engine::Quat aim = engine::LookRotation(_abilityAction->currentAimingDirection());
    const engine::Vec3 anchor = _abilityAction->entity->GetAnchorPosition(positionAnchor);
    // The offset turns with the aim: (0, 0, 2) lies two units from the anchor in the aimed
    // direction.
    _position = engine::Lerp(_position, anchor + aim * relativePositionOffset, positionShare);
    _rotation = engine::Lerp(_rotation, aim, rotationShare);
    indicatorTransform->SetPose(_position, _rotation);
}

ENGINE_TYPE(AimingIndicator_Circle, AimingIndicator) {
    type.Field("circleTransform", &AimingIndicator_Circle::circleTransform);
    type.Field("radius", &AimingIndicator_Circle::radius);
}

void AimingIndicator_Circle::Initialize(AbilityAction& action) {
    AimingIndicator::Initialize(action);
    UpdateCircleTransform(radius);
}

// A radius of 2 gives a widget of 4 by 4.
void AimingIndicator_Circle::UpdateCircleTransform(float newRadius) {
    radius = newRadius;
    if (circleTransform) circleTransform->setSize(engine::Vec2(2.0f * radius));
}

ENGINE_TYPE(AimingIndicator_Line, AimingIndicator) {
    type.Field("lineTransform", &AimingIndicator_Line::lineTransform);
    type.Field("width", &AimingIndicator_Line::width);
    type.Field("length", &AimingIndicator_Line::length);
}

void AimingIndicator_Line::Initialize(AbilityAction& action) {
    AimingIndicator::Initialize(action);
    UpdateLineTransform(width, length);
}

void AimingIndicator_Line::UpdateLineTransform(float newWidth, float newLength) {
    width = newWidth;
    length = newLength;
    if (lineTransform) lineTransform->setSize({width, length});
}

}  // namespace kestrelfall
