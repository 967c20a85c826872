/*
 * Keeps a riding flag for the entity and another for its model, and blends the model's graph when
 * the latter flips. Both setters ignore a value that is already held, so events fire once per
 * flip. The model binder remembers the last value given to ToggleRidingMode and passes it to the
 * current model's controller. When the model is replaced, it gives that value to the new one.
 */
#include "entities/presentation/entity_riding_mode.h"

#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "entities/presentation/entity_model_binder.h"

namespace kestrelfall {

ENGINE_TYPE(EntityRidingModeController, engine::Component) {
    using Self = EntityRidingModeController;
    type.Field("_inRidingMode", &Self::_inRidingMode, &Self::setInRidingMode);
    type.Method("OnRidingModeOn", &Self::OnRidingModeOn);
    type.Method("OnRidingModeOff", &Self::OnRidingModeOff);
}

void EntityRidingModeController::setInRidingMode(bool inRidingMode) {
    if (std::exchange(_inRidingMode, inRidingMode) == inRidingMode) return;
    inRidingMode ? OnRidingModeOn() : OnRidingModeOff();
}

ENGINE_TYPE(EntityRidingModeLifeCycleEvents, engine::Component) {
    type.Field("ridingModeController", &EntityRidingModeLifeCycleEvents::ridingModeController);
    type.Field("ridingModeOnEvent", &EntityRidingModeLifeCycleEvents::ridingModeOnEvent);
    type.Field("ridingModeOffEvent", &EntityRidingModeLifeCycleEvents::ridingModeOffEvent);
}

void EntityRidingModeLifeCycleEvents::OnCreate() {
    if (!ridingModeController) return;
    // Passes the controller's event on to the bound one, so that reactions can be set up in data.
    ridingModeController->RidingModeOnEvent.Add(this, [this] { ridingModeOnEvent.Raise(); });
    ridingModeController->RidingModeOffEvent.Add(this, [this] { ridingModeOffEvent.Raise(); });
}

ENGINE_TYPE(EntityRidingModeModelController, engine::Component) {
    using Self = EntityRidingModeModelController;
    type.Field("animator", &Self::animator);
    type.Field("param_RidingMode", &Self::param_RidingMode);
    type.Field("ridingModeTransitionDuration", &Self::ridingModeTransitionDuration);
    type.Field("ridingModeOnEvent", &Self::ridingModeOnEvent);
    type.Field("ridingModeOffEvent", &Self::ridingModeOffEvent);
    type.Field("_inRidingMode", &Self::_inRidingMode, &Self::setInRidingMode);
}

void EntityRidingModeModelController::setInRidingMode(bool inRidingMode) {
    if (std::exchange(_inRidingMode, inRidingMode) == inRidingMode) return;
    // Without an animator there is no blend, but the flag has changed and the event below is still
    // raised. With one, the event comes at the start of the blend, not at its end.
    if (animator) {
        const auto get = [this] { return ridingModeValue(); };
        const auto set = [this](float value) { setRidingModeValue(value); };
        // Stops a blend that is still running, since two tweens would write the same parameter.
        // The new one reads the present value through get: a flip back at 0.4 heads for 0 from
        // 0.4.
        _ridingModeTween.Kill();
        _ridingModeTween =
            engine::tweens::To(*this, get, set, inRidingMode ? 1.0f : 0.0f, ridingModeTransitionDuration);
    }
    (inRidingMode ? ridingModeOnEvent : ridingModeOffEvent).Raise();
}

float EntityRidingModeModelController::ridingModeValue() const {
    return animator ? animator->GetFloat(_paramHash_RidingMode) : 0.0f;
}

void EntityRidingModeModelController::setRidingModeValue(float value) {
    if (animator) animator->SetFloat(_paramHash_RidingMode, value);
}

void EntityRidingModeModelController::OnFrame() {
    // The typing test keeps an H entered into a text field from changing the pose.
    if (engine::input::WasPressed(engine::Key::H) && !engine::input::isTyping()) setInRidingMode(!_inRidingMode);
}

ENGINE_TYPE(EntityRidingModeModelBinder, engine::Component) {
    type.Field("entityModelBinder", &EntityRidingModeModelBinder::entityModelBinder);
    type.Method("ToggleRidingMode", &EntityRidingModeModelBinder::ToggleRidingMode);
}

void EntityRidingModeModelBinder::OnCreate() {
    if (entityModelBinder) entityModelBinder->Follow(this, &EntityRidingModeModelBinder::OnEntityModelSet);
}

void EntityRidingModeModelBinder::OnEntityModelSet(EntityModel& model) {
    // Assigned even when the new model has no such controller. The reference is then empty, and
    // later toggles are just remembered.
    _ridingModeModelController = model.node().Get<EntityRidingModeModelController>();
    // A model that replaces another in mid-ride starts with its own flag, so the remembered value
    // is applied again.
    if (_inRidingMode.has_value()) ToggleRidingMode(*_inRidingMode);
}

void EntityRidingModeModelBinder::ToggleRidingMode(bool value) {
    // Stored before the test, so that a value given before there is a model reaches the first one
    // bound.
    _inRidingMode = value;
    if (_ridingModeModelController) _ridingModeModelController->setInRidingMode(value);
}

}  // namespace kestrelfall
