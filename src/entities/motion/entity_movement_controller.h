#pragma once

#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class GameEntity;

/// The face through which the game moves, stops and pushes an entity without knowing how it moves.
class EntityMovementController : public engine::Component {
public:
    bool canControl = true;  ///< Accepts movement input.
    bool canRotate = true;   ///< Turns towards its look direction.

    GameEntity* entity() const;

    virtual engine::Vec3 velocity() const = 0;
    virtual void setVelocity(engine::Vec3 velocity) = 0;
    virtual bool isGrounded() const { return false; }
    virtual bool isFalling() const { return false; }
    virtual bool hasMovement() const { return false; }

    virtual void Initialize(GameEntity& entity);
    virtual void SetPosition(engine::Vec3 position);
    virtual void SetRotation(engine::Quat rotation);
    virtual void ResetControlState();
    virtual void StopMovement() = 0;
    virtual void AddForce(engine::Vec3 force) = 0;
    /// Replaces whatever force is acting.
    virtual void SetForce(engine::Vec3 force) = 0;
    virtual void CancelForce() = 0;

    void OnCreate() override;

private:
    ENGINE_FRIEND(EntityMovementController);

    engine::Ref<GameEntity> _entity;
};

}  // namespace kestrelfall
