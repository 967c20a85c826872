#pragma once

#include <functional>

#include "engine/scene/application.h"

namespace engine {

/// The points in a frame at which the engine's other folders do their work, in order.
enum class Phase {
    DeviceInput,
    PointerEvents,
    HttpCompletions,
    NetworkReceive,
    // First-frame hooks.
    Physics,
    // Frame hooks.
    NetworkTick,
    // Routines and timers.
    Tweens,
    Animation,
    // Late hooks.
    Effects,  ///< Particles, trails and sound.
    Layout,
    // End-of-frame routines, deferred destruction, scene changes.
};

/// Has `step` called in every frame. Declare one with static lifetime; its state belongs in a `Global`.
struct FrameSystem {
    FrameSystem(Phase phase, void (*step)());
};

/// The running engine. There is one at a time; destroying it shuts down in order and clears every `Global`.
class Engine {
public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr float kFrameSeconds = 1.0f / kFramesPerSecond;

    /// Starts with an empty scene.
    explicit Engine(Options options);
    Engine(const Engine&) = delete;
    ~Engine();

    /// Loads the scene of the options, or else that of build index 0, at once.
    void LoadFirstScene();

    void Step(float seconds = kFrameSeconds);

    /// Steps at the fixed rate, sleeping in between, until the game, SIGINT or SIGTERM asks to quit. `beforeFrames`
    /// polls devices and `afterFrames` draws, once for each batch of frames. Answers the exit status.
    ///
    /// Before each sleep, `framesPerWake` may ask for a batch of more than one frame: the wake-up then comes when the
    /// last of them is due, and runs them all, the others late (see `Pacer`).
    int Run(const std::function<void()>& beforeFrames = {}, const std::function<void()>& afterFrames = {},
            const std::function<int()>& framesPerWake = {});

    /// The program went to the background or came back.
    static void Pause(bool isPaused);

private:
    static void ClearState();
};

/// The body of a `main`: turns any exception into one message on standard error, and a status of 1.
int RunProgram(const std::function<int()>& body);

}  // namespace engine
