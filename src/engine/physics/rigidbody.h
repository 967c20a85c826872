#pragma once

#include <optional>

#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {

class Collider;

/// Moves its node in each physics step, and keeps the solid colliders on that node out of others. Contacts stop and
/// slow it, but neither spin it nor push what it meets.
class Rigidbody : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;          ///< Share of the velocity lost in a second.
    float angularDrag = 0.05f;  ///< The same for the spin.
    float friction = 0.6f;
    float bounciness = 0.0f;  ///< Share of the speed of an impact that comes back.
    bool useGravity = true;
    bool isKinematic = false;  ///< Ignores velocities and forces, and goes only where it is sent.

    Vec3 velocity;
    Vec3 angularVelocity;  ///< Degrees a second, about its own direction.

    /// Acts throughout the next physics step.
    void AddForce(Vec3 force) { _force += force; }

    /// Carried out in the next physics step.
    void MovePosition(Vec3 position) { _nextPosition = position; }
    void MoveRotation(Quat rotation) { _nextRotation = rotation; }

    void OnEnable() override;
    void OnDisable() override;

    /// For the physics step.
    void Simulate(float seconds);

private:
    void ResolveContacts(const Collider& collider);
    void Rebound(Vec3 normal);

    Vec3 _force;
    std::optional<Vec3> _nextPosition;
    std::optional<Quat> _nextRotation;
};

}  // namespace engine
