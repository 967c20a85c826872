/*
 * Relays the started, ended and cancelled events of one ability to the component's own bound
 * events, which are registered as fields.
 */
#include "entities/abilities/ability_action_life_cycle_events.h"

#include "entities/abilities/ability_action.h"

namespace kestrelfall {

ENGINE_TYPE(AbilityActionLifeCycleEvents, engine::Component) {
    type.Field("abilityAction", &AbilityActionLifeCycleEvents::abilityAction);
    type.Field("actionStartedEvent", &AbilityActionLifeCycleEvents::actionStartedEvent);
    type.Field("actionEndedEvent", &AbilityActionLifeCycleEvents::actionEndedEvent);
    type.Field("actionCancelledEvent", &AbilityActionLifeCycleEvents::actionCancelledEvent);
}

void AbilityActionLifeCycleEvents::OnCreate() {
    // The reference must be set by now, since nothing here subscribes to an ability that is
    // assigned later.
    if (!abilityAction) return;
    abilityAction->ActionStartedEvent.Add(this, [this] { actionStartedEvent.Raise(); });
    abilityAction->ActionEndedEvent.Add(this, [this] { actionEndedEvent.Raise(); });
    abilityAction->ActionCancelledEvent.Add(this, [this] { actionCancelledEvent.Raise(); });
}

}  // namespace kestrelfall
