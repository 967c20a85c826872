/*
 * Runs one engine and one off-screen display in a single loop, where the frame lambda steps, draws
 * and presents, then returns the time it ended. The loop keeps moving its starting mark until the
 * active scene is the result scene, then waits for that scene to hold its result, and the distance
 * between the two marks is the main figure. Sixty further frames give the percentiles, and log
 * lines gathered on the way become the errors.
 */
#include <chrono>
#include <string>

#include "command.h"
#include "display/display.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scenes.h"
#include "framework/views/game_scene_manager.h"
#include "match/core/game_scenes.h"
#include "measure.h"
#include "ui/hud/result/game_result_scene.h"

namespace bench {
namespace {

using namespace kestrelfall;
using engine::Engine;
using engine::Json;
using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/// Plays a short match against bots, drawing every frame unpaced, and times the way into the result scene.
Json PlayToTheResult(const Arguments& arguments) {
    const auto [width, height] = arguments.Size("--size");
    engine::Options options = arguments.engineOptions;
    options.scene = GameScenes::GameClient_Simulation;
    options.settings.push_back("GameModeDefinition_TeamMatch.timeLimit=" + arguments.Text("--time-limit"));
    Json::Array errors;
    // Set up ahead of the engine, so that warnings from its construction and first scene are
    // collected too.
    const engine::log::Listener listener([&](engine::log::Level level, std::string_view line) {
        if (level >= engine::log::Level::Warning) errors.emplace_back(std::string(line));
    });
    Engine game(options);
    display::Display screen({.size = {width, height}, .isOffScreen = true});
    game.LoadFirstScene();

    const auto frame = [&] {
        screen.PollEvents();
        game.Step();
        screen.Draw();
        screen.Present();
        return Clock::now();
    };
    // A bound in steps, not in real time: a limit of 8 allows 68 seconds' worth of frames before
    // giving up.
    const int patience = (arguments.Integer("--time-limit") + 60) * Engine::kFramesPerSecond;
    // The match scene exits when the result scene takes its place, behind the loading curtain.
    Clock::time_point lastMatchFrame = Clock::now();
    // Empty until the result is complete, which makes it the loop's end condition and the sign of
    // success below.
    std::optional<double> firstFrameMs;
    Timings resultFrames;
    for (int count = 0; count < patience && !firstFrameMs; ++count) {
        const Clock::time_point end = frame();
        if (engine::scenes::activeName() != GameScenes::GameClient_GameResult) {
            lastMatchFrame = end;
            continue;
        }
        // Complete once the scene has built its result from the session, and drawn it.
        const auto* scene = engine::FindInScenes<GameResultSceneController>();
        // Frames of the result scene without its result leave the mark alone, so they count: a
        // last match frame ending at 1000 ms and a complete one at 1075 ms give 75.
        if (scene && scene->gameResultInfo()) firstFrameMs = MillisecondsBetween(lastMatchFrame, end);
    }
    for (int more = 0; firstFrameMs && more < 60; ++more) resultFrames.Measure(frame);
    if (!firstFrameMs) errors.emplace_back("The result scene never came");
    // Rounded to a tenth, as 75.26 becomes 75.3; -1 stands for a result that never came.
    return Json::Object{{"result_first_frame_ms", firstFrameMs ? std::round(*firstFrameMs * 10) / 10 : -1.0},
                        {"result_frame_ms_p50", resultFrames.Percentile(50)},
                        {"result_frame_ms_p99", resultFrames.Percentile(99)},
                        {"errors", std::move(errors)}};
}

const Command kCommand("result",
                       "Plays a short match against bots, drawing every frame, and reports how long the way from the "
                       "match scene's last frame to the result scene's first complete frame took, and its frames "
                       "after.",
                       {{"--size", "WxH", "pixels", "1280x720"}, {"--time-limit", "S", "seconds of match", "8"}},
                       PlayToTheResult);

}  // namespace
}  // namespace bench
