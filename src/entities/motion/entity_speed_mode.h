#pragma once

#include "engine/core/bound_event.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class BoxCollider;
}

namespace kestrelfall {

/// Whether an entity is in speed mode. An ability's bound calls switch it.
class EntitySpeedModeController : public engine::Component {
public:
    engine::Event<> SpeedModeOnEvent;
    engine::Event<> SpeedModeOffEvent;

    bool inSpeedMode() const { return _inSpeedMode; }
    void setInSpeedMode(bool inSpeedMode);

    /// These only raise the events.
    void OnSpeedModeOn() { SpeedModeOnEvent.Raise(); }
    void OnSpeedModeOff() { SpeedModeOffEvent.Raise(); }

private:
    ENGINE_FRIEND(EntitySpeedModeController);

    bool _inSpeedMode = false;
};

/// Passes the changes of a speed mode on to a designer's calls.
class EntitySpeedModeLifeCycleEvents : public engine::Component {
public:
    engine::Ref<EntitySpeedModeController> speedModeController;
    engine::BoundEvent<> speedModeOnEvent;
    engine::BoundEvent<> speedModeOffEvent;

    void OnCreate() override;
};

/// Sweeps a damage volume once along a line, each time that it is enabled or kicked.
class HyperSpeedColliderController : public engine::Component {
public:
    engine::Ref<engine::BoxCollider> damageTrigger;
    engine::Vec3 startLocalPos;
    engine::Vec3 endLocalPos;
    float duration = 0.3f;  ///< Seconds.

    void OnKick();

    void OnEnable() override { OnKick(); }
};

}  // namespace kestrelfall
