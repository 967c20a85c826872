#pragma once

namespace engine {

/// The frame's clocks, in seconds since the engine started. They stand still within a frame, and none of them reads
/// the wall clock, so a run can be repeated.
class Clock {
public:
    static int frame() { return _state.frame; }

    /// Game time: follows the time scale.
    static float time() { return static_cast<float>(_state.time); }
    static float deltaTime() { return _state.deltaTime; }

    /// The sum of all frames' lengths.
    static float unscaledTime() { return static_cast<float>(_state.unscaledTime); }
    static float unscaledDeltaTime() { return _state.unscaledDeltaTime; }

    /// Unscaled time, plus the stalls that were too long to catch up on.
    static float realTime() { return static_cast<float>(preciseRealTime()); }

    /// For deadlines, which must stay exact in a process that has run for days.
    static double preciseTime() { return _state.time; }
    static double preciseRealTime() { return _state.unscaledTime + _state.skippedTime; }

    /// Takes effect from the next frame. 0 pauses game time.
    static float timeScale() { return _state.timeScale; }
    static void setTimeScale(float scale) { _state.timeScale = scale > 0.0f ? scale : 0.0f; }

private:
    friend class Engine;

    struct State {
        int frame = 0;
        double time = 0.0;
        double unscaledTime = 0.0;
        double skippedTime = 0.0;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float timeScale = 1.0f;
    };

    static void Advance(float seconds);

    static State _state;
};

}  // namespace engine
