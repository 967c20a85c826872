#pragma once

#include "entities/motion/entity_movement_controller.h"

namespace engine {
class Rigidbody;
}

namespace kestrelfall {

/// Moves an entity that is no character through the rigid body on its node.
class RigidbodyMovementController : public EntityMovementController {
public:
    engine::Vec3 velocity() const override;
    void setVelocity(engine::Vec3 velocity) override;

    /// These two take effect in the next physics step.
    void SetPosition(engine::Vec3 position) override;
    void SetRotation(engine::Quat rotation) override;

    /// Keeps the spin, which `SetForce` and `CancelForce` end.
    void StopMovement() override;
    void AddForce(engine::Vec3 force) override;
    void SetForce(engine::Vec3 force) override;
    void CancelForce() override;

    void OnCreate() override;

private:
    engine::Ref<engine::Rigidbody> _rigidbody;
};

}  // namespace kestrelfall
