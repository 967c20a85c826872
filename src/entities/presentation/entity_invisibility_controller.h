#pragma once

#include "controls/match_context.h"
#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class GameEntity;

/// Keeps an entity's invisible flag, which also makes it untargetable. How that looks is up to the listeners.
class EntityInvisibilityController : public engine::Component {
public:
    engine::Event<> BecomeInvisibleEvent;
    engine::Event<> BecomeVisibleEvent;

    engine::Ref<GameEntity> entity;

    bool isInvisible() const { return _isInvisible; }
    void setIsInvisible(bool isInvisible);
    /// What the entity is to the local player; `Ally` without an entity.
    EntityAllianceType GetEntityAllianceType() const;

    /// These only raise the events.
    void OnBecomeInvisible() { BecomeInvisibleEvent.Raise(); }
    void OnBecomeVisible() { BecomeVisibleEvent.Raise(); }

private:
    ENGINE_FRIEND(EntityInvisibilityController);
    bool _isInvisible = false;
};

/// Lets a designer show an invisible ally differently from an invisible enemy.
class EntityInvisibilityLifeCycleEvents : public engine::Component {
public:
    engine::Ref<EntityInvisibilityController> invisibilityController;
    engine::BoundEvent<> becomeInvisibleAsAllyEvent;
    engine::BoundEvent<> becomeInvisibleAsEnemyEvent;  ///< For neutral entities too.
    engine::BoundEvent<> becomeVisibleEvent;

    void OnCreate() override;

private:
    void OnBecomeInvisible();
};

}  // namespace kestrelfall
