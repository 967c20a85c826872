#pragma once

namespace kestrelfall {

/// The timers of a pool that refills in steps, once it has been left alone for a while.
struct Regeneration {
    float pendingTime = 0.0f;  ///< Seconds of the activation delay that have passed.
    float elapsedTime = 0.0f;  ///< Seconds since the last step.

    /// True when a step is due.
    bool Advance(float deltaTime, float activationDelay, float interval) {
        if (pendingTime < activationDelay) {
            pendingTime += deltaTime;
            return false;
        }
        elapsedTime += deltaTime;
        if (elapsedTime < interval) return false;
        elapsedTime = 0.0f;
        return true;
    }
};

}  // namespace kestrelfall
