#pragma once

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class GameEntity;

/// Lets data hang effects and sounds on what happens to an entity.
class GameEntityLifeCycleEvents : public engine::Component {
public:
    bool initializeOnAwake = true;
    engine::Ref<GameEntity> entity;
    engine::BoundEvent<> hurtEvent;
    engine::BoundEvent<> deathEvent;
    engine::BoundEvent<> initialDeathEvent;  ///< In place of `deathEvent` for an entity that arrives already dead.
    engine::BoundEvent<> respawnedEvent;
    engine::BoundEvent<> respawnInvulnerabilityStartedEvent;
    engine::BoundEvent<> respawnInvulnerabilityEndedEvent;

    /// Follows this entity in place of the one before.
    virtual void Initialize(GameEntity* newEntity);

    void OnCreate() override;

private:
    void OnEntityDeath(GameEntity& dead, GameEntity* attacker);
};

class GameCharacterLifeCycleEvents : public GameEntityLifeCycleEvents {
public:
    engine::BoundEvent<> ultimateChargeCompletedEvent;
    engine::BoundEvent<> ultimateChargeRevertedEvent;

    void Initialize(GameEntity* newEntity) override;
};

}  // namespace kestrelfall
