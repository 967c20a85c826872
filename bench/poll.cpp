/*
 * Measures what the regular poll for server notifications costs a client's frames. It starts a
 * host process of its own, reads the backend's address from the host's output, and signs an engine
 * in there. After a short warm-up it times the same number of paced frames twice, first with the
 * poll stopped and then with it running. The two reports stand side by side, each with the number
 * of notifications that arrived, which shows whether polling really took place.
 */
#include <fmt/core.h>

#include <regex>
#include <thread>

#include "backend/sdk/authentication.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/sdk/vorq_server_notification.h"
#include "command.h"
#include "engine/core/data_error.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "measure.h"
#include "support/process.h"

namespace bench {
namespace {

using namespace kestrelfall;

// The gathered result of one run. The maximum is kept beside the samples, and the polls are
// counted by a callback while the frames run.
struct FrameTimes {
    Timings all;
    double max = 0.0;
    int polls = 0;
};

/// Steps the client's frames at 60 a second, as the game does, with the poll on or off, and times each step.
FrameTimes StepFrames(engine::Engine& game, int frames, bool isPolling) {
    FrameTimes times;
    // Sets the state explicitly either way, so a run does not depend on what the one before it
    // left behind.
    if (isPolling) {
        VorqServerNotification::StartNotification();
    } else {
        VorqServerNotification::StopNotification();
    }
    const auto countPoll = [&](const PingResponse&) { ++times.polls; };
    const engine::Subscription counting = VorqServerNotification::NotificationReceivedEvent().Add(countPoll);
    auto due = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        // The schedule is fixed and does not move when a frame is late: after a step of 50 ms the
        // next ones follow without sleep until they have caught up. The number of frames thus
        // stands for a set stretch of time, 1800 for about 30 s.
        due += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(due);
        // Started after the sleep, so the time is that of the step alone.
        const auto start = std::chrono::steady_clock::now();
        game.Step();
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.all.Add(milliseconds);
        times.max = std::max(times.max, milliseconds);
    }
    // The callback holds a reference to the local result, so it has to be removed before the
    // function returns.
    VorqServerNotification::NotificationReceivedEvent().Remove(counting);
    return times;
}

// Rounds the mean and the maximum to a thousandth of a millisecond, so 1.23456 becomes 1.235.
engine::Json Report(const FrameTimes& times) {
    return engine::Json::Object{{"frame_ms_mean", std::round(times.all.Mean() * 1000.0) / 1000.0},
                                {"frame_ms_p50", times.all.Percentile(50)},
                                {"frame_ms_p99", times.all.Percentile(99)},
                                {"frame_ms_max", std::round(times.max * 1000.0) / 1000.0},
                                {"polls", times.polls}};
}

engine::Json MeasurePolling(const Arguments& arguments) {
    const std::filesystem::path hostData = arguments.engineOptions.dataFolder / "host";
    // Port 0 lets the system pick free ports, which is why the address has to be read from the
    // output. The host is declared before the engine and so destroyed after it: the backend
    // outlasts its client.
    support::Process host({support::ProgramPath("kestrelfall-host").string(), "--data-dir", hostData.string(),
                           "--directory", "127.0.0.1:0", "--backend", "127.0.0.1:0", "--storage", "127.0.0.1:0"});
    std::smatch found;
    // If the line does not come, the empty string fails the match below and the error carries the
    // host's output. The match results point into this string, so it must live until the address
    // has been used.
    const std::string line = host.WaitForLine("Backend at").value_or("");
    if (!std::regex_search(line, found, std::regex(R"(Backend at (\S+))"))) {
        throw engine::DataError("The host did not start its backend: " + host.output());
    }

    engine::Options options = arguments.engineOptions;
    options.settings.push_back("VorqConfig.DevelopmentUrl=" + found[1].str());
    engine::Engine game(std::move(options));
    engine::Node::Create("Backend").Add<VorqManager>();
    bool isSignedIn = false;
    Authentication::Login([&](const LoginResponse&) { isSignedIn = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The engine is stepped while waiting so that the sign-in can proceed, and the short sleep
    // keeps the loop from taking a whole processor.
    while (!isSignedIn) {
        if (std::chrono::steady_clock::now() > deadline) throw engine::DataError("No sign-in within 30 s");
        game.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    const int frames = arguments.Integer("--frames", 60);
    StepFrames(game, 60, false);  // Warm: the first frames load what the later ones use.
    // The braced list is evaluated in order, so the run without polling is finished before polling
    // is switched on.
    return engine::Json::Object{{"off", Report(StepFrames(game, frames, false))},
                                {"at_pace", Report(StepFrames(game, frames, true))}};
}

const Command kPoll("poll",
                    "Signs a headless client in to a host of its own and times its frames with the poll off and on.",
                    {{"--frames", "N", "frames of each kind, at 60 a second", "1800"}}, MeasurePolling);

}  // namespace
}  // namespace bench
