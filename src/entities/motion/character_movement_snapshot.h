#pragma once

#include "engine/core/maths.h"

namespace kestrelfall {

/// All that a motor's step integrates. Restoring one and repeating the later steps is how a client is corrected.
struct CharacterMovementSnapshot {
    engine::Vec3 position;
    float rotationY = 0.0f;  ///< Degrees.
    engine::Vec3 velocity;
    bool isGrounded = false;
    bool isGroundedPreviously = false;
    float runElapsedTime = 0.0f;
    engine::Vec3 externalForce;
    bool isDashing = false;
    bool dashLocked = false;
    bool dashStartInAir = false;
    float elapsedDashTime = 0.0f;

    bool operator==(const CharacterMovementSnapshot&) const = default;
};

}  // namespace kestrelfall
