/*
 * Moves the camera rig after its target and keeps the list of locked-on targets that share the
 * frame. Each late frame takes a step towards `GetTargetFollowPosition`, which builds a focus from
 * the target and the average lock, then steps away from it along the rig's own axes. Rotation is
 * never derived from the target; it changes only through `SetRotation` or from outside. The main
 * camera is looked up separately and cached for shakes.
 */
#include "controls/main_camera_controller.h"

#include <algorithm>

#include "controls/camera_shake.h"
#include "engine/core/clock.h"
#include "engine/graphics/camera.h"
#include "framework/helpers/math_helper.h"

namespace kestrelfall {

using engine::Node;
using engine::Ref;
using engine::Vec3;

namespace {
engine::Global<Ref<engine::Camera>> knownCamera;
engine::Global<MainCameraController::ShakeMultipliers> shakeMultipliers;
}  // namespace

ENGINE_TYPE(MainCameraController, engine::Component) {
    using Rig = MainCameraController;
    type.Field("target", &Rig::target);
    type.Field("offset", &Rig::offset);
    type.Field("distance", &Rig::distance);
    type.Field("followSpeed", &Rig::followSpeed);
    type.Field("targetOffset", &Rig::targetOffset);
    type.Field("shouldAdjustDistanceForLockedOnTargets", &Rig::shouldAdjustDistanceForLockedOnTargets);
    type.Field("remapTargetDistanceRangeMin", &Rig::remapTargetDistanceRangeMin);
    type.Field("remapTargetDistanceRangeMax", &Rig::remapTargetDistanceRangeMax);
    type.Field("remapCameraDistanceMin", &Rig::remapCameraDistanceMin);
    type.Field("remapCameraDistanceMax", &Rig::remapCameraDistanceMax);
    type.Method("SetTarget", &Rig::SetTarget);
    type.Method("SnapToTarget", &Rig::SnapToTarget);
    // A method pointer carries no default arguments, so these two lambdas supply them.
    // `lockObject` is therefore null for calls made this way.
    type.Method("AddLockedOnTarget", [](Rig& rig, Node* lockedOn) { rig.AddLockedOnTarget(lockedOn); });
    type.Method("RemoveLockedOnTarget", [](Rig& rig, Node* lockedOn) { rig.RemoveLockedOnTarget(lockedOn); });
    type.Method("ForceRemoveLockedOnTarget", &Rig::ForceRemoveLockedOnTarget);
    type.Method("ClearAllLockedOnTargets", &Rig::ClearAllLockedOnTargets);
}

engine::Camera* MainCameraController::mainCamera() {
    // Searches again only while nothing is known or the known camera is gone, so a replaced camera
    // is picked up after the old one has been destroyed.
    if (!*knownCamera) *knownCamera = engine::Camera::main();
    return knownCamera->get();
}

Node* MainCameraController::mainCameraTransform() {
    const engine::Camera* camera = mainCamera();
    return camera ? &camera->node() : nullptr;
}

MainCameraController::ShakeMultipliers& MainCameraController::globalShakeMultipliers() { return *shakeMultipliers; }

void MainCameraController::OnCreate() {
    // Taken at creation, so later changes to the fields leave the defaults alone. Only
    // `SetPosition` and `SetRotation` can overwrite theirs, and only on request.
    defaultPosition = node().position();
    defaultRotation = node().rotation();
    defaultOffset = offset;
    defaultTargetOffset = targetOffset;
    defaultDistance = distance;
    *shakeMultipliers = {};
}

void MainCameraController::OnLateFrame() {
    if (!target) return;
    // At 60 frames a second the default speed of 0.2 closes 0.2 / 60, about 0.33 %, of the gap in
    // a frame. The step shrinks as the rig gets closer.
    const float share = followSpeed * engine::Clock::deltaTime();
    node().setPosition(engine::Lerp(node().position(), GetTargetFollowPosition(), share));
}

void MainCameraController::SetPosition(Vec3 position, bool overrideDefaultValue) {
    node().setPosition(position);
    if (overrideDefaultValue) defaultPosition = position;
}

void MainCameraController::SetRotation(engine::Quat rotation, bool overrideDefaultValue) {
    node().setRotation(rotation);
    if (overrideDefaultValue) defaultRotation = rotation;
    // Raised last, so that handlers already see the new rotation and default. It is raised even if
    // the rotation is the same as before.
    RotationUpdatedEvent.Raise();
}

void MainCameraController::SnapToTarget() { node().setPosition(GetTargetFollowPosition()); }

Vec3 MainCameraController::GetTargetFollowPosition() {
    // This comes before the locked-on list is looked at, so without a target nothing is pruned
    // from it.
    if (!target) return node().position();
    Vec3 focus = target->position() + target->rotation() * targetOffset;
    float standOff = distance;
    if (const std::optional<Vec3> lockedOn = AverageLockedOnPosition()) {
        // The focus lies halfway between the target and the average lock, however many locks there
        // are.
        focus = (focus + *lockedOn) * 0.5f;
        // Remapping needs a source range with some width, so equal limits leave `distance` in
        // force. With the default ranges and no `targetOffset`, a lock 20 away puts the focus 10
        // from the target, the middle of 0 to 20, which a linear map turns into -15.
        if (shouldAdjustDistanceForLockedOnTargets && remapTargetDistanceRangeMin != remapTargetDistanceRangeMax) {
            standOff = MathHelper::Map(engine::Distance(target->position(), focus), remapTargetDistanceRangeMin,
                                       remapTargetDistanceRangeMax, remapCameraDistanceMin, remapCameraDistanceMax);
        }
    }
    // Uses the rig's current rotation, so turning the rig also moves the place it is heading for.
    return focus + node().forward() * standOff + node().rotation() * offset;
}

std::optional<Vec3> MainCameraController::AverageLockedOnPosition() {
    // Pruning comes first, so the division below counts only living, active nodes. Until this
    // runs, `lockedOnTargets()` may still list others.
    std::erase_if(_lockedOnTargets, [](const Ref<Node>& lockedOn) { return !lockedOn || !lockedOn->activeSelf(); });
    if (_lockedOnTargets.empty()) return std::nullopt;
    Vec3 sum;
    for (const Ref<Node>& lockedOn : _lockedOnTargets) sum += lockedOn->position();
    return sum / static_cast<float>(_lockedOnTargets.size());
}

void MainCameraController::AddLockedOnTarget(Node* lockedOn, const engine::Tracked* lockObject) {
    if (!lockedOn) return;
    const Ref<Node> added = lockedOn;
    // Adding a node twice keeps one entry, so it does not weigh double in the average.
    if (std::ranges::find(_lockedOnTargets, added) == _lockedOnTargets.end()) _lockedOnTargets.push_back(added);
    // A new lock object replaces the former one, while adding again without one leaves an existing
    // lock in place.
    if (lockObject) _lockedOnTargetLocks[added] = engine::Handle(lockObject);
}

void MainCameraController::RemoveLockedOnTarget(Node* lockedOn, const engine::Tracked* lockObject) {
    const auto lock = _lockedOnTargetLocks.find(lockedOn);
    // A node without a lock entry can be removed with any `lockObject`; one with an entry needs a
    // match.
    if (lock == _lockedOnTargetLocks.end() || lock->second.tracked() == lockObject) ForceRemoveLockedOnTarget(lockedOn);
}

void MainCameraController::ForceRemoveLockedOnTarget(Node* lockedOn) {
    std::erase(_lockedOnTargets, lockedOn);
    _lockedOnTargetLocks.erase(lockedOn);
}

void MainCameraController::ClearAllLockedOnTargets() {
    _lockedOnTargets.clear();
    _lockedOnTargetLocks.clear();
}

void MainCameraController::Shake(const CameraShakeSettings& settings) {
    Node* camera = mainCameraTransform();
    if (!camera) return;
    // Scales a copy, so the caller's settings can be reused without the multipliers piling up.
    // Vibrato is a whole number, so 10 at a multiplier of 0.72 becomes 7.
    CameraShakeSettings scaled = settings;
    scaled.strength *= shakeMultipliers->strength;
    scaled.vibrato = engine::RoundToInt(shakeMultipliers->vibrato * static_cast<float>(settings.vibrato));
    scaled.Shake(*camera);
}

}  // namespace kestrelfall
