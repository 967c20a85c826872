/*
 * Forwards movement requests to the physics body on the same node, which OnCreate looks up once
 * and keeps. Without a body the setters do nothing and the velocity reads as zero, so callers need
 * no check of their own.
 */
#include "entities/motion/rigidbody_movement_controller.h"

#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/node.h"

namespace kestrelfall {

using engine::Vec3;

ENGINE_TYPE(RigidbodyMovementController, EntityMovementController) {}

void RigidbodyMovementController::OnCreate() {
    EntityMovementController::OnCreate();
    _rigidbody = node().Get<engine::Rigidbody>();
}

Vec3 RigidbodyMovementController::velocity() const { return _rigidbody ? _rigidbody->velocity : Vec3(); }

void RigidbodyMovementController::setVelocity(Vec3 velocity) {
    if (_rigidbody) _rigidbody->velocity = velocity;
}

void RigidbodyMovementController::SetPosition(Vec3 position) {
    if (_rigidbody) _rigidbody->MovePosition(position);
}

void RigidbodyMovementController::SetRotation(engine::Quat rotation) {
    if (_rigidbody) _rigidbody->MoveRotation(rotation);
}

void RigidbodyMovementController::StopMovement() { setVelocity({}); }

void RigidbodyMovementController::AddForce(Vec3 force) {
    if (_rigidbody) _rigidbody->AddForce(force);
}

void RigidbodyMovementController::SetForce(Vec3 force) {
    // Cancelling comes first so that the push starts from rest: a body moving at (5, 0, 0) loses
    // that speed and its spin before the new force is added.
    CancelForce();
    AddForce(force);
}

void RigidbodyMovementController::CancelForce() {
    if (_rigidbody) _rigidbody->velocity = _rigidbody->angularVelocity = {};
}

}  // namespace kestrelfall
