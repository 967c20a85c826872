#pragma once

#include <vector>

#include "engine/core/bound_event.h"
#include "engine/physics/contact_listener.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace kestrelfall {

class GameEntity;

/// Raises a designer's calls when something enters the trigger collider on its node.
class EntityTrigger : public engine::Component, public engine::ContactListener {
public:
    bool triggerOnce = true;
    bool deactivateOnTriggered = false;
    engine::LayerMask triggerableObjectLayer = engine::LayerMask::All();
    engine::BoundEvent<> triggerEvent;

    bool isTriggered() const { return _isTriggered; }
    void OnTriggered();

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool _isTriggered = false;
};

/// An ambush: keeps some entities hidden until it is triggered, brings them in one by one, and tells when all are dead.
class EntityActivationTrigger : public engine::Component {
public:
    std::vector<engine::Ref<GameEntity>> entities;
    float activationInterval = 0.3f;  ///< Scaled seconds after each entity.
    float activationDelay = 0.1f;     ///< Scaled seconds before the first.
    engine::Ref<engine::Node> activationEffectPrefab;
    bool deactivateEntitiesOnStart = false;  ///< Without it there is nothing to bring in.
    engine::BoundEvent<> allEntitiesDestroyedEvent;

    bool isTriggered() const { return _isTriggered; }
    /// Only the first call counts.
    void Trigger();
    void DeactivateEntities();

    void OnFirstFrame() override;

private:
    engine::Routine ActivateEntities();
    void OnEntityDeath();

    bool _isTriggered = false;
};

}  // namespace kestrelfall
