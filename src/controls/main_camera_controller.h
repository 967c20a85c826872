#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "framework/views/singleton.h"

namespace engine {
class Camera;
}

namespace kestrelfall {

struct CameraShakeSettings;

/// The rig on which the match camera hangs. It trails its target from a fixed angle, and can frame locked-on targets
/// with it. Sticks are read relative to it, a bot's too, so the server has one as well.
class MainCameraController : public Singleton<MainCameraController> {
public:
    /// Ahead of the late hooks that place things on the screen.
    static constexpr int kFrameOrder = -10;

    /// Scale every shake of the main camera. A new rig resets them.
    struct ShakeMultipliers {
        float strength = 1.0f;
        float vibrato = 1.0f;
    };

    engine::Event<> RotationUpdatedEvent;

    engine::Ref<engine::Node> target;
    engine::Vec3 offset;        ///< In the rig's frame.
    float distance = -10.0f;    ///< Along the rig's forward axis: negative is behind the focus.
    float followSpeed = 0.2f;   ///< Share of the remaining way made in a second.
    engine::Vec3 targetOffset;  ///< In the target's frame.

    /// With locked-on targets, maps the way from the target to the focus onto the rig's distance.
    bool shouldAdjustDistanceForLockedOnTargets = false;
    float remapTargetDistanceRangeMin = 0.0f;
    float remapTargetDistanceRangeMax = 20.0f;
    float remapCameraDistanceMin = -20.0f;
    float remapCameraDistanceMax = -10.0f;

    // What the rig was created with, for those who move it and want to put it back.
    engine::Vec3 defaultPosition;
    engine::Quat defaultRotation;
    engine::Vec3 defaultOffset;
    engine::Vec3 defaultTargetOffset;
    float defaultDistance = 0.0f;

    /// Both null without a main camera.
    static engine::Camera* mainCamera();
    static engine::Node* mainCameraTransform();
    static ShakeMultipliers& globalShakeMultipliers();

    void SetPosition(engine::Vec3 position, bool overrideDefaultValue = false);
    void SetRotation(engine::Quat rotation, bool overrideDefaultValue = false);
    virtual void SetTarget(engine::Node* newTarget) { target = newTarget; }
    void SnapToTarget();
    /// Where it is heading; where it is, without a target. Drops the locked-on targets that are gone or inactive.
    virtual engine::Vec3 GetTargetFollowPosition();

    const std::vector<engine::Ref<engine::Node>>& lockedOnTargets() const { return _lockedOnTargets; }
    /// A target added with a `lockObject` can only be removed with the same one, or by force.
    void AddLockedOnTarget(engine::Node* lockedOn, const engine::Tracked* lockObject = nullptr);
    void RemoveLockedOnTarget(engine::Node* lockedOn, const engine::Tracked* lockObject = nullptr);
    void ForceRemoveLockedOnTarget(engine::Node* lockedOn);
    void ClearAllLockedOnTargets();

    /// Shakes the camera on the rig, not the rig.
    void Shake(const CameraShakeSettings& settings);

    void OnCreate() override;
    void OnLateFrame() override;

private:
    std::optional<engine::Vec3> AverageLockedOnPosition();

    std::vector<engine::Ref<engine::Node>> _lockedOnTargets;
    std::unordered_map<engine::Ref<engine::Node>, engine::Handle> _lockedOnTargetLocks;
};

}  // namespace kestrelfall
