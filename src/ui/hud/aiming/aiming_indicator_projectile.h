#pragma once

#include "engine/core/enum.h"
#include "ui/hud/aiming/aiming_indicator.h"

namespace kestrelfall {

class MainCameraController;
class StateMachineComponent;
struct AimPointInfo;

enum class AimingState { Default, Blocked };
ENGINE_ENUM(AimingState, Default, Blocked)

/// The way that a shot would take, from the muzzle to the aimed point or to the cover before it. It also leans the
/// camera towards the aim. Each of its pieces may be absent.
class AimingIndicator_Projectile : public AimingIndicator {
public:
    engine::Ref<engine::Node> groundIndicator;  ///< Lies on the ground below the aimed point.
    engine::Ref<engine::Node> crosshair;        ///< Faces the muzzle.
    engine::Ref<engine::Node> indicatorLinePivot;
    engine::Ref<engine::Widget> indicatorLine;
    engine::Ref<StateMachineComponent> aimingStateController;  ///< Its states are named after `AimingState`.
    float cameraTargetOffsetPercent = 0.5f;                    ///< Share of the shot's way by which the camera leans.
    float cameraTargetOffsetLerpSpeed = 10.0f;

    void Initialize(AbilityAction& action) override;
    engine::Vec3 cameraTargetOffset() const { return _cameraTargetOffset; }

protected:
    void UpdateIndicatorTransform(float positionShare, float rotationShare) override;
    void OnDeactivated() override;

private:
    void PlaceGroundIndicator(const AimPointInfo& aim);
    void PlaceCrosshair(engine::Vec3 muzzle, engine::Vec3 aimPosition, float share);
    void PlaceLine(engine::Vec3 muzzle, engine::Vec3 direction, float share);
    void LeanCamera(engine::Vec3 direction);

    engine::Ref<MainCameraController> _mainCameraController;
    float _projectileRadius = 0.0f;
    engine::Vec3 _cameraTargetOffset;
    engine::Vec3 _currentCrosshairPosition;
    engine::Quat _currentIndicatorLinePivotRotation = engine::kNoRotation;
};

}  // namespace kestrelfall
