/*
 * Turns changes of an invisible flag into events, and lets bound events tell allies from others.
 * The setter updates the flag, copies it to the entity and then raises one of two events. The life
 * cycle component subscribes on creation and picks its bound event by the entity's alliance.
 */
#include "entities/presentation/entity_invisibility_controller.h"

#include "entities/core/game_entity.h"

namespace kestrelfall {

ENGINE_TYPE(EntityInvisibilityController, engine::Component) {
    using Self = EntityInvisibilityController;
    type.Field("entity", &Self::entity);
    // Registered with its setter, which carries a change to the entity and the listeners; a bare
    // write to the member would do neither.
    type.Field("_isInvisible", &Self::_isInvisible, &Self::setIsInvisible);
    type.Method("OnBecomeInvisible", &Self::OnBecomeInvisible);
    type.Method("OnBecomeVisible", &Self::OnBecomeVisible);
}

void EntityInvisibilityController::setIsInvisible(bool isInvisible) {
    // Setting the value that is already held ends here, so the events fire once per flip.
    if (std::exchange(_isInvisible, isInvisible) == isInvisible) return;
    // Written before the event is raised, so that listeners who read the entity see the new value.
    if (entity) entity->isInvisible = isInvisible;
    isInvisible ? OnBecomeInvisible() : OnBecomeVisible();
}

EntityAllianceType EntityInvisibilityController::GetEntityAllianceType() const {
    return entity ? match_context::AllianceOf(entity->teamId) : EntityAllianceType::Ally;
}

ENGINE_TYPE(EntityInvisibilityLifeCycleEvents, engine::Component) {
    using Self = EntityInvisibilityLifeCycleEvents;
    type.Field("invisibilityController", &Self::invisibilityController);
    type.Field("becomeInvisibleAsAllyEvent", &Self::becomeInvisibleAsAllyEvent);
    type.Field("becomeInvisibleAsEnemyEvent", &Self::becomeInvisibleAsEnemyEvent);
    type.Field("becomeVisibleEvent", &Self::becomeVisibleEvent);
}

void EntityInvisibilityLifeCycleEvents::OnCreate() {
    // Without a controller nothing is subscribed, which is why the handler can use the reference
    // untested.
    if (!invisibilityController) return;
    invisibilityController->BecomeInvisibleEvent.Add(this, &EntityInvisibilityLifeCycleEvents::OnBecomeInvisible);
    invisibilityController->BecomeVisibleEvent.Add(this, [this] { becomeVisibleEvent.Raise(); });
}

void EntityInvisibilityLifeCycleEvents::OnBecomeInvisible() {
    // Asked at the moment of the event, so the team that the entity has by then decides.
    const bool isAlly = invisibilityController->GetEntityAllianceType() == EntityAllianceType::Ally;
    (isAlly ? becomeInvisibleAsAllyEvent : becomeInvisibleAsEnemyEvent).Raise();
}

}  // namespace kestrelfall
