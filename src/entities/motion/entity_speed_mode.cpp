/*
 * Announces changes of speed mode, forwards them to bound calls, and sweeps a damage volume along
 * a local line. The state setter raises events on a change, while the forwarding component
 * subscribes to them once, on creation. The sweep runs separately, started by its own enabling or
 * by a kick.
 */
#include "entities/motion/entity_speed_mode.h"

#include "engine/animation/tween.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"

namespace kestrelfall {

ENGINE_TYPE(EntitySpeedModeController, engine::Component) {
    type.Field("inSpeedMode", &EntitySpeedModeController::_inSpeedMode, &EntitySpeedModeController::setInSpeedMode);
    type.Method("OnSpeedModeOn", &EntitySpeedModeController::OnSpeedModeOn);
    type.Method("OnSpeedModeOff", &EntitySpeedModeController::OnSpeedModeOff);
}

ENGINE_TYPE(EntitySpeedModeLifeCycleEvents, engine::Component) {
    type.Field("speedModeController", &EntitySpeedModeLifeCycleEvents::speedModeController);
    type.Field("speedModeOnEvent", &EntitySpeedModeLifeCycleEvents::speedModeOnEvent);
    type.Field("speedModeOffEvent", &EntitySpeedModeLifeCycleEvents::speedModeOffEvent);
}

ENGINE_TYPE(HyperSpeedColliderController, engine::Component) {
    type.Field("damageTrigger", &HyperSpeedColliderController::damageTrigger);
    type.Field("startLocalPos", &HyperSpeedColliderController::startLocalPos);
    type.Field("endLocalPos", &HyperSpeedColliderController::endLocalPos);
    type.Field("duration", &HyperSpeedColliderController::duration);
    type.Method("OnKick", &HyperSpeedColliderController::OnKick);
}

void EntitySpeedModeController::setInSpeedMode(bool inSpeedMode) {
    // The new value is stored before the comparison, so handlers already read the new state.
    // Setting true twice raises SpeedModeOnEvent once.
    if (std::exchange(_inSpeedMode, inSpeedMode) == inSpeedMode) return;
    (inSpeedMode ? SpeedModeOnEvent : SpeedModeOffEvent).Raise();
}

void EntitySpeedModeLifeCycleEvents::OnCreate() {
    // The link is read only here, so it must be set before creation for anything to be forwarded.
    if (!speedModeController) return;
    speedModeController->SpeedModeOnEvent.Add(this, [this] { speedModeOnEvent.Raise(); });
    speedModeController->SpeedModeOffEvent.Add(this, [this] { speedModeOffEvent.Raise(); });
}

void HyperSpeedColliderController::OnKick() {
    if (!damageTrigger) return;
    // Moved before it is enabled, because an earlier sweep leaves the volume at endLocalPos and it
    // would otherwise become active there.
    damageTrigger->node().setLocalPosition(startLocalPos);
    damageTrigger->setEnabled(true);
    engine::tweens::LocalMove(damageTrigger->node(), endLocalPos, duration)
        .SetEase(engine::Ease::Linear)
        .OnComplete([volume = damageTrigger] {
            // The reference is captured by value and tested again, since the volume may be gone
            // when the tween ends.
            if (volume) volume->setEnabled(false);
        });
}

}  // namespace kestrelfall
