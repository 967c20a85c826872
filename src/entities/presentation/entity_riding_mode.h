#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/animation/tween.h"
#include "engine/core/bound_event.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
}

namespace kestrelfall {

class EntityModel;
class EntityModelBinder;

/// Keeps an entity's riding flag. What starts a ride, and what a ride does, is wired by the designer.
class EntityRidingModeController : public engine::Component {
public:
    engine::Event<> RidingModeOnEvent;
    engine::Event<> RidingModeOffEvent;

    bool inRidingMode() const { return _inRidingMode; }
    void setInRidingMode(bool inRidingMode);

    /// These only raise the events.
    void OnRidingModeOn() { RidingModeOnEvent.Raise(); }
    void OnRidingModeOff() { RidingModeOffEvent.Raise(); }

private:
    ENGINE_FRIEND(EntityRidingModeController);
    bool _inRidingMode = false;
};

class EntityRidingModeLifeCycleEvents : public engine::Component {
public:
    engine::Ref<EntityRidingModeController> ridingModeController;
    engine::BoundEvent<> ridingModeOnEvent;
    engine::BoundEvent<> ridingModeOffEvent;

    void OnCreate() override;
};

/// On a model's root: blends its graph into the riding poses and back.
class EntityRidingModeModelController : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    std::string param_RidingMode;               ///< A float parameter: 0 on foot, 1 riding.
    float ridingModeTransitionDuration = 0.2f;  ///< Seconds.
    engine::BoundEvent<> ridingModeOnEvent;
    engine::BoundEvent<> ridingModeOffEvent;

    bool inRidingMode() const { return _inRidingMode; }
    void setInRidingMode(bool inRidingMode);
    /// The graph's parameter itself.
    float ridingModeValue() const;
    void setRidingModeValue(float value);

    void OnCreate() override { _paramHash_RidingMode = engine::NameHash(param_RidingMode); }
    /// The H key flips the flag of the model alone, to look at its poses.
    void OnFrame() override;
    void OnDisable() override { setInRidingMode(false); }

private:
    ENGINE_FRIEND(EntityRidingModeModelController);

    std::int32_t _paramHash_RidingMode = 0;
    engine::Tween _ridingModeTween;
    bool _inRidingMode = false;
};

/// Carries the riding flag to the entity's model, and to any model that replaces it.
class EntityRidingModeModelBinder : public engine::Component {
public:
    engine::Ref<EntityModelBinder> entityModelBinder;

    void ToggleRidingMode(bool value);

    void OnCreate() override;

private:
    void OnEntityModelSet(EntityModel& model);

    engine::Ref<EntityRidingModeModelController> _ridingModeModelController;
    std::optional<bool> _inRidingMode;  ///< Until it is first told, it leaves models as they come.
};

}  // namespace kestrelfall
