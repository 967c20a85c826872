/*
 * Drives the running game: start-up, the frame loop and shutdown. Systems register a function
 * under a phase, and each step calls them in a fixed order, interleaved with component hooks and
 * routines, ending with destruction and scene changes. The run loop asks a pacer when to wake and
 * how many steps to take, and passes the lost frames to the clock. A failed start and a normal
 * shutdown clear state through the same function.
 */
#include "engine/scene/engine.h"

#include <fmt/core.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/random.h"
#include "engine/scene/assets.h"
#include "engine/scene/overrides.h"
#include "engine/scene/pacer.h"
#include "engine/scene/quit_signals.h"
#include "engine/scene/scenes.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// The list is a local static, so it exists by the time the first `FrameSystem` registers, even if
// that happens during static initialisation in another source file. The array is sized by
// `Layout`, which must therefore stay the last phase.
std::vector<void (*)()>& SystemsOf(Phase phase) {
    static std::array<std::vector<void (*)()>, static_cast<int>(Phase::Layout) + 1> systems;
    return systems[static_cast<int>(phase)];
}

void RunSystems(std::initializer_list<Phase> phases) {
    for (const Phase phase : phases) {
        for (const auto step : SystemsOf(phase)) step();
    }
}

}  // namespace

// Steps of one phase run in the order of registration. Between source files that order is
// unspecified, so steps of one phase should not rely on each other.
FrameSystem::FrameSystem(Phase phase, void (*step)()) { SystemsOf(phase).push_back(step); }

Engine::Engine(Options options) {
    try {
        World::Get();  // Made first, so that it is cleared last.
        // A given seed of 0 counts as a seed, since the test is for presence. It must be read
        // before `options` is moved from below.
        const std::uint64_t seed = options.seed ? *options.seed : std::random_device()();
        Random::game() = Random(seed);
        // The complement gives the cosmetic generator a different seed that still follows from the
        // first, so one number reproduces both.
        Random::cosmetic() = Random(~seed);
        application::Start(std::move(options));
        assets::Mount(assets::ShippedFolder());
        for (const std::string& setting : application::options().settings) overrides::Add(setting);
        overrides::CheckWhereSet();
    } catch (...) {
        // A constructor that throws gets no destructor call, so whatever was already set up is
        // cleared here.
        ClearState();
        throw;
    }
}

Engine::~Engine() {
    // The world goes first, while the globals are still there.
    World::Get().ShutDown();
    ClearState();
}

void Engine::ClearState() {
    GlobalBase::ClearAll();
    Clock::_state = {};
}

void Engine::LoadFirstScene() {
    const std::string& chosen = application::options().scene;
    if (!chosen.empty() && !scenes::Exists(chosen)) {
        throw DataError(fmt::format("--scene: there is no scene \"{}\"", chosen));
    }
    scenes::Load(chosen.empty() ? scenes::NameAt(0) : chosen);
    scenes::ApplyRequests();
}

void Engine::Step(float seconds) {
    World& world = World::Get();
    Clock::Advance(seconds);
    RunSystems({Phase::DeviceInput, Phase::PointerEvents, Phase::HttpCompletions, Phase::NetworkReceive});

    // Repeated ahead of physics, frame hooks, animation and late hooks, so that components brought
    // in by one stage need not wait a whole frame.
    world.RunFirstFrameHooks();
    RunSystems({Phase::Physics});
    routines::Resume(ResumePoint::Physics);

    world.RunFirstFrameHooks();
    world.RunFrameHooks();
    RunSystems({Phase::NetworkTick});
    routines::Resume(ResumePoint::Frame);
    RunSystems({Phase::Tweens});

    world.RunFirstFrameHooks();
    RunSystems({Phase::Animation});

    world.RunFirstFrameHooks();
    world.RunLateFrameHooks();
    RunSystems({Phase::Effects, Phase::Layout});

    routines::Resume(ResumePoint::EndOfFrame);
    world.Sweep();
    scenes::ApplyRequests();
    world.Sweep();  // A duplicate service that came with the new scene is gone before it has had a frame.
}

int Engine::Run(const std::function<void()>& beforeFrames, const std::function<void()>& afterFrames,
                const std::function<int()>& framesPerWake) {
    using WallClock = std::chrono::steady_clock;
    // Integer division: with nanosecond ticks a frame is 1,000,000,000 / 60 = 16,666,666, rounded
    // down.
    constexpr auto kFrame = WallClock::duration(std::chrono::seconds(1)) / kFramesPerSecond;

    quit_signals::Catch();
    for (Pacer pacer(WallClock::now(), kFrame); !quit_signals::hasArrived() && !application::quitStatus();) {
        std::this_thread::sleep_until(pacer.Plan(framesPerWake ? framesPerWake() : 1));
        const Pacer::Wake wake = pacer.WakeAt(WallClock::now());
        // Skipped frames are never stepped, only recorded as seconds: 3 of them add 0.05.
        Clock::_state.skippedTime += static_cast<double>(wake.skipped) / kFramesPerSecond;

        if (beforeFrames) beforeFrames();
        // A quit request ends the batch before its next frame, whereas a signal is noticed only
        // between batches. `afterFrames` runs in both cases.
        for (int frame = 0; frame < wake.frames && !application::quitStatus(); ++frame) Step();
        if (afterFrames) afterFrames();
    }
    // A signal sets no quit status here, so stopping by signal alone answers 0.
    return application::quitStatus().value_or(0);
}

void Engine::Pause(bool isPaused) { World::Get().Pause(isPaused); }

int RunProgram(const std::function<int()>& body) {
    std::signal(SIGPIPE, SIG_IGN);  // A peer that hangs up is an error to handle, not a reason to die.
    try {
        return body();
    } catch (const std::exception& error) {
        fmt::print(stderr, "error: {}\n", error.what());
        return 1;
    }
}

}  // namespace engine
