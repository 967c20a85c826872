/*
 * Extends the basic indicator with the path of a shot: a mark on the ground, a crosshair at the
 * aimed point or at cover, a line between muzzle and crosshair, and a lean of the camera.
 * Initialize accepts only a projectile ability, and the per-frame update then computes one aim
 * point and hands it to the four placing steps. Crosshair and line share the eased crosshair
 * position, so their order counts. Deactivation closes the state view and gives the camera its
 * default offset back.
 */
#include "ui/hud/aiming/aiming_indicator_projectile.h"

#include "controls/main_camera_controller.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/widgets/widget.h"
#include "entities/abilities/ability_action_projectile.h"
#include "entities/combat/projectile_weapon.h"
#include "entities/motion/aiming_controller.h"
#include "framework/views/state_machine_component.h"

namespace kestrelfall {

using engine::Vec3;

ENGINE_TYPE(AimingIndicator_Projectile, AimingIndicator) {
    using Indicator = AimingIndicator_Projectile;
    type.Field("groundIndicator", &Indicator::groundIndicator);
    type.Field("crosshair", &Indicator::crosshair);
    type.Field("indicatorLinePivot", &Indicator::indicatorLinePivot);
    type.Field("indicatorLine", &Indicator::indicatorLine);
    type.Field("aimingStateController", &Indicator::aimingStateController);
    type.Field("cameraTargetOffsetPercent", &Indicator::cameraTargetOffsetPercent);
    type.Field("cameraTargetOffsetLerpSpeed", &Indicator::cameraTargetOffsetLerpSpeed);
}

void AimingIndicator_Projectile::Initialize(AbilityAction& action) {
    const auto* gun = dynamic_cast<AbilityAction_Projectile*>(&action);
    // Returning before the base Initialize leaves the ability unset, so an indicator that was
    // never set up stays inactive and the update does not run. The update relies on this: it uses
    // the projectile ability and its aiming controller without checking them again.
    if (!gun || !gun->projectileWeapon || !gun->aimingController) {
        engine::log::Error("{}: this indicator needs a projectile ability with a weapon and an aiming controller",
                           node().path());
        return;
    }
    AimingIndicator::Initialize(action);
    // Read once, so a later change of the weapon's radius shows only after another Initialize.
    _projectileRadius = gun->projectileWeapon->GetProjectileRadius();
    _mainCameraController = MainCameraController::instance();
}

void AimingIndicator_Projectile::UpdateIndicatorTransform(float positionShare, float rotationShare) {
    AimingIndicator::UpdateIndicatorTransform(positionShare, rotationShare);
    const AimPointInfo aim = _abilityAction->CalculateAimPoint();

    // Where the muzzle will be once the character has turned to the aim.
    const engine::Node& body = _abilityAction->entity->node();
    // The firing position is taken into the body's space and turned by the aim instead of by the
    // body's present facing. With a muzzle one unit ahead, local (0, 0, 1), and an aim along +X,
    // the result is one unit along +X from the body, whichever way it faces now.
    const Vec3 muzzle = body.position() + engine::LookRotation(_abilityAction->currentAimingDirection()) *
                                              body.InverseTransformPoint(aim.firingPosition);

    PlaceGroundIndicator(aim);
    // The crosshair goes first, because the line's length is measured to the position it has just
    // been eased to.
    PlaceCrosshair(muzzle, aim.aimPosition, positionShare);
    PlaceLine(muzzle, aim.aimDirection(), rotationShare);
    LeanCamera(aim.aimDirection());
}

void AimingIndicator_Projectile::PlaceGroundIndicator(const AimPointInfo& aim) {
    if (!groundIndicator) return;
    groundIndicator->SetActive(aim.hitGround);
    if (aim.hitGround)
        groundIndicator->SetPose(aim.groundHitInfo.point,
                                 engine::FromToRotation(engine::kUp, aim.groundHitInfo.normal));
}

void AimingIndicator_Projectile::PlaceCrosshair(Vec3 muzzle, Vec3 aimPosition, float share) {
    const Vec3 back = muzzle - aimPosition;
    const engine::LayerMask obstacles = _abilityAction.As<AbilityAction_Projectile>()->aimingController->obstacleLayers;
    // The sphere has the projectile's radius, so a gap too narrow for the shot counts as cover. It
    // is swept from the aimed point back to the muzzle, and so meets first the obstacle nearest to
    // the aimed point.
    const auto cover = engine::physics::SphereCast(aimPosition, _projectileRadius, back, engine::Length(back),
                                                   obstacles, engine::Triggers::Ignore);

    _currentCrosshairPosition = engine::Lerp(_currentCrosshairPosition, cover ? cover->point : aimPosition, share);
    // Below 0.01 units between muzzle and aimed point there is no usable direction to face, so the
    // crosshair is left unturned.
    const bool hasDirection = engine::LengthSquared(back) > 0.0001f;
    if (crosshair)
        crosshair->SetPose(_currentCrosshairPosition, hasDirection ? engine::LookRotation(back) : engine::kNoRotation);
    if (aimingStateController) aimingStateController->ChangeState(cover ? AimingState::Blocked : AimingState::Default);
}

// Only the rotation is eased; the pivot sits exactly on the muzzle in each update.
void AimingIndicator_Projectile::PlaceLine(Vec3 muzzle, Vec3 direction, float share) {
    _currentIndicatorLinePivotRotation =
        engine::Lerp(_currentIndicatorLinePivotRotation, engine::LookRotation(direction), share);
    if (indicatorLinePivot) indicatorLinePivot->SetPose(muzzle, _currentIndicatorLinePivotRotation);
    if (!indicatorLine) return;
    const float width = _projectileRadius > 0.0f ? 2.0f * _projectileRadius : indicatorLine->size().x;
    indicatorLine->setSize({width, engine::Distance(_currentCrosshairPosition, muzzle)});
}

void AimingIndicator_Projectile::LeanCamera(Vec3 direction) {
    MainCameraController* rig = _mainCameraController.get();
    if (!rig) return;
    const Vec3 goal = _abilityAction->entity->node().InverseTransformDirection(direction * cameraTargetOffsetPercent);
    rig->targetOffset = engine::Lerp(rig->targetOffset, goal, cameraTargetOffsetLerpSpeed * engine::Clock::deltaTime());
    _cameraTargetOffset = rig->targetOffset;
}

// Also reached when the component is disabled while active, so the camera does not stay leaning.
// The offset returns at once, without easing.
void AimingIndicator_Projectile::OnDeactivated() {
    AimingIndicator::OnDeactivated();
    if (aimingStateController) aimingStateController->Close();
    _cameraTargetOffset = {};
    if (_mainCameraController) _mainCameraController->targetOffset = _mainCameraController->defaultTargetOffset;
}

}  // namespace kestrelfall
