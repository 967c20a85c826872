#pragma once

#include "engine/physics/contact_listener.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// Kills whatever entity enters its trigger collider, as below a map's edge.
class EntityKillTrigger : public engine::Component, public engine::ContactListener {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace kestrelfall
