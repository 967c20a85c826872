/*
 * Times the drawing of an observed online match. It starts a server with six scripted players,
 * then runs an engine in this process that joins as a watcher and draws to an off-screen display.
 * Frames are stepped without drawing until the match is in progress and an observer exists. After
 * that each frame is stepped, drawn and timed, and once a second the observer is told to turn to
 * another player or zone. The report gives the frame times, those of the turning frames apart, and
 * how many turns did not move the camera's target at once.
 */
#include <fmt/core.h>

#include <cmath>
#include <thread>

#include "command.h"
#include "content/resources/character_id.h"
#include "controls/main_camera_controller.h"
#include "display/display.h"
#include "display/gl.h"
#include "engine/core/data_error.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "match/core/game_core.h"
#include "measure.h"
#include "netmatch/observer_controller.h"
#include "support/online_match.h"

namespace bench {
namespace {

using namespace kestrelfall;
using engine::Engine;
using engine::Json;

// Three minutes of frames. The waiting loop is paced, so this is also a lower bound on the real
// time before it gives up.
constexpr int kPatienceFrames = 180 * Engine::kFramesPerSecond;

/// The broadcast client's picture of an esport match that it watches: six headless players on a real server, and
/// this process as the observer, drawing every frame at the broadcast's size.
Json Observe(const Arguments& arguments) {
    const auto [width, height] = arguments.Size("--size");
    const int frames = arguments.Integer("--frames", 1);
    support::RoomPlan plan{.mode = "TeamCaptureZone_3v3",
                           .listedInTeam1 = 3,
                           .listedInTeam2 = 3,
                           .seconds = arguments.Integer("--seconds", 1),
                           .isEsport = true,
                           .settings = arguments.engineOptions.settings};
    plan.settings.insert(plan.settings.begin(), "GameModeDefinition_TeamMatch.winScore=0");  // It lasts its time.
    // The match keeps its data in a subfolder, apart from the observer's engine, which uses the
    // data folder itself.
    std::filesystem::create_directories(arguments.engineOptions.dataFolder / "host");
    support::OnlineMatch match(arguments.engineOptions.dataFolder / "host", plan);
    // Indexes 0 to 2 fill team 1 and 3 to 5 fill team 2, so index 4 takes seat 1 of team 2. Each
    // player gets a different character, the first six of the enum.
    for (int index = 0; index < 6; ++index)
        match.Join(support::Seat::Listed(1 + index / 3, index % 3, {"fight"},
                                         std::string(engine::kEnumMembers<CharacterId>[index].name)));

    // Starts again from the caller's options, so the winning score set for the match plan above is
    // not among the observer's own settings.
    engine::Options options = arguments.engineOptions;
    options.scene = "GameClient_Online";
    options.directory = match.directory();
    // The doubled braces are fmt's escape for literal ones; the single pair takes the room's
    // password. Team 0 is neither of the players' teams, 1 and 2.
    options.settings.push_back(fmt::format(
        R"(CustomNetworkStartController.playerConnectionToken={{"playerId": "2100000001", "playerName": "Caster", )"
        R"("roomPassword": "{}", "token": "watching", "useCustomTeamId": true, "customTeamId": 0}})",
        support::RoomPlan::kPassword));
    options.settings.push_back(
        fmt::format("CustomNetworkStartController.gameSessionInfoToken.roomName={}", support::RoomPlan::kName));
    Engine game(options);
    display::Display display({.size = {width, height}, .isOffScreen = true});
    // Paced as the client is, so that the network's clocks and the game's agree; each frame is timed without its
    // wait.
    auto due = std::chrono::steady_clock::now();
    // Waits for the frame's time, then sets the next one. Taking the later of the two times means
    // a slow frame is not made up by a burst of quick ones: with frames of 16 ms, one due at 100
    // but begun at 130 makes the next due at 130, not 116.
    const auto step = [&] {
        std::this_thread::sleep_until(due);
        due = std::max(due + std::chrono::microseconds(1'000'000 / Engine::kFramesPerSecond),
                       std::chrono::steady_clock::now());
        display.PollEvents();
        game.Step();
    };
    // Kept apart from the step so that the wait for the match can run the game without drawing.
    const auto draw = [&] {
        display.Draw();
        display.Present();
    };
    game.LoadFirstScene();
    // The observer is looked for only once the game is in progress, and both must hold before the
    // references below are taken.
    for (int frame = 0; !GameCore::IsGameInProgress() || !engine::FindInScenes<ObserverController>(); ++frame) {
        if (frame == kPatienceFrames) throw engine::DataError("The match does not start for its observer");
        step();
    }
    ObserverController& observer = *engine::FindInScenes<ObserverController>();
    MainCameraController& camera = *engine::Ref(MainCameraController::instance());

    // Every second the observer turns to the next player, or to a zone.
    Timings whole;
    Timings switching;
    int lateSwitches = 0;
    int switchCount = 0;
    int drawn = 0;
    // Stops early if the match ends first, so the report gives the number drawn and not the number
    // asked for.
    for (int frame = 0; frame < frames && GameCore::IsGameInProgress(); ++frame, ++drawn) {
        // True once a second, in the middle of it: at 60 frames a second, on frames 30, 90, 150
        // and so on.
        const bool isSwitch = frame % Engine::kFramesPerSecond == Engine::kFramesPerSecond / 2;
        const engine::Node* before = camera.target.get();
        // The wait is done here, outside the measured block. By the time step() does its own wait,
        // the moment has passed and it returns at once, so the pacing stays out of the frame time.
        std::this_thread::sleep_until(due);
        whole.Measure([&] {
            const auto start = std::chrono::steady_clock::now();
            if (isSwitch) {
                const int turn = frame / Engine::kFramesPerSecond;
                // Every third turn goes to a zone. From turn 0 the order is player 1, player 2,
                // zone 0, player 4, player 5, zone 1, and then the same six again.
                if (turn % 3 == 2) {
                    observer.SwitchFocusZone(turn % 2);
                } else {
                    observer.SwitchFocusCharacter(1 + turn % 6);
                }
            }
            step();
            draw();
            if (isSwitch)
                switching.Add(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        if (isSwitch) ++switchCount;
        // Compares the camera's target node from before the frame with the one after it. If it is
        // the same, the turn did not take effect within the frame that asked for it.
        if (isSwitch && camera.target.get() == before) ++lateSwitches;
    }
    const double p50 = whole.Percentile(50);
    // The frame rate is derived from the median and rounded to one decimal: 7 ms gives 142.9. As
    // the wait is not in the median, this can be higher than the pace at which the frames really
    // ran.
    Json report = Json::Object{{"size", fmt::format("{}x{}", width, height)},
                               {"frames", drawn},
                               {"software_renderer", display::gl::IsSoftware()},
                               {"frame_ms_p50", p50},
                               {"frame_ms_p99", whole.Percentile(99)},
                               {"fps_p50", std::round(10.0 * 1000.0 / p50) / 10.0},
                               {"switches", switchCount},
                               {"switch_frame_ms_max", switching.Percentile(100)},
                               {"switches_not_in_that_frame", lateSwitches}};
    if (arguments.Has("--screenshot")) display.SaveScreenshot(arguments.Text("--screenshot"));
    return report;
}

const Command kCommand("observe",
                       "Watches an esport match of six headless players as the broadcast client's observer, drawing "
                       "every frame, and turns to another player or zone each second.",
                       {{"--screenshot", "FILE", "save the last picture as a PNG file"},
                        {"--frames", "N", "frames to draw while watching", "600"},
                        {"--seconds", "S", "the length of the match", "120"},
                        {"--size", "WxH", "pixels", "1920x1080"}},
                       Observe);

}  // namespace
}  // namespace bench
