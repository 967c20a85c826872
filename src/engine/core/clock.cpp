/*
 * Moves the frame's clocks forward; the sums are doubles so that small steps survive long runs.
 */
#include "engine/core/clock.h"

namespace engine {

constinit Clock::State Clock::_state;

void Clock::Advance(float seconds) {
    ++_state.frame;
    _state.unscaledDeltaTime = seconds;
    _state.deltaTime = seconds * _state.timeScale;
    _state.unscaledTime += _state.unscaledDeltaTime;
    _state.time += _state.deltaTime;
}

}  // namespace engine
