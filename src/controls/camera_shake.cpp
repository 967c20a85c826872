/*
 * Shakes the camera or another node by tweening its position. The camera behaviours differ in
 * their trigger but meet in `CameraShakeBehaviour::Shake`, which hands their settings to the
 * current camera rig. `ShakeTargetOnEnable` bypasses the rig and shakes its target directly.
 */
#include "controls/camera_shake.h"

#include "controls/main_camera_controller.h"
#include "engine/animation/tween.h"
#include "engine/graphics/renderer.h"

namespace kestrelfall {

ENGINE_TYPE(CameraShakeSettings) {
    type.Field("duration", &CameraShakeSettings::duration);
    type.Field("strength", &CameraShakeSettings::strength);
    type.Field("vibrato", &CameraShakeSettings::vibrato);
    type.Field("isIndependentUpdate", &CameraShakeSettings::isIndependentUpdate);
}

ENGINE_TYPE(CameraShakeBehaviour, engine::Component) {
    type.Field("settings", &CameraShakeBehaviour::settings);
    type.Method("Shake", &CameraShakeBehaviour::Shake);
}

ENGINE_TYPE(CameraShakeOnEnable, CameraShakeBehaviour) {}
ENGINE_TYPE(CameraShakeOnVisible, CameraShakeBehaviour) { type.Field("shakeOnce", &CameraShakeOnVisible::shakeOnce); }

ENGINE_TYPE(ShakeTargetOnEnable, engine::Component) {
    type.Field("target", &ShakeTargetOnEnable::target);
    type.Field("settings", &ShakeTargetOnEnable::settings);
}

void CameraShakeSettings::Shake(engine::Node& node) const {
    // Has to come before the new shake starts, or it would finish that one too.
    engine::tweens::CompleteAll(node);
    engine::tweens::ShakePosition(node, duration, strength, vibrato).SetUnscaled(isIndependentUpdate);
}

void CameraShakeBehaviour::Shake() {
    if (MainCameraController* rig = MainCameraController::instance()) rig->Shake(settings);
}

void CameraShakeOnVisible::OnCreate() {
    node().ForEach<engine::Renderer>([this](engine::Renderer& renderer) {
        renderer.BecameVisibleEvent.Add(this, &CameraShakeOnVisible::OnBecameVisible);
    });
}

void CameraShakeOnVisible::OnBecameVisible() {
    // The flag is set on each call, whatever `shakeOnce` says. With `shakeOnce`, the first
    // renderer to appear finds it false and shakes; later ones find it true and do nothing until
    // `OnDisable` resets it.
    if (!std::exchange(_shook, true) || !shakeOnce) Shake();
}

void ShakeTargetOnEnable::OnEnable() {
    if (target) settings.Shake(*target);
}

}  // namespace kestrelfall
