#pragma once

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class AbilityAction;

/// Lets data hang effects, sounds and modes on an ability's start and end.
class AbilityActionLifeCycleEvents : public engine::Component {
public:
    engine::Ref<AbilityAction> abilityAction;
    engine::BoundEvent<> actionStartedEvent;
    engine::BoundEvent<> actionEndedEvent;
    engine::BoundEvent<> actionCancelledEvent;

    void OnCreate() override;
};

}  // namespace kestrelfall
