/*
 * Plays a match without a window, draws a picture for every measured frame and reports the cost of
 * the game's step, of the whole frame and of the first picture. DrawFight runs the phases of Fight
 * in a fixed order: Start brings the match to the point where the player can act, Join lets a bot
 * take the controls and waits for the first hit, and Measure times the frames from there. All of
 * them advance the game through Step, and none sleeps between frames.
 */
#include <algorithm>
#include <cmath>

#include "command.h"
#include "content/resources/character_id.h"
#include "display/display.h"
#include "display/sound_output.h"
#include "engine/core/data_error.h"
#include "engine/scene/engine.h"
#include "entities/core/game_character.h"
#include "entities/motion/player_controller.h"
#include "match/core/game_core.h"
#include "match/core/game_scenes.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session_manager.h"
#include "measure.h"

namespace bench {
namespace {

using namespace kestrelfall;
using engine::Engine;
using engine::Json;

/// For the match to start, and again for the fight.
constexpr int kPatienceFrames = 120 * Engine::kFramesPerSecond;

/// One of each, so that every ability can be seen.
void SeatAllCharacters() {
    // Needs a session, so the first scene has to be loaded before. The names are changed in a copy
    // of the list and then set as a whole. Seats beyond the cast start over: with a cast of four,
    // seat 5 gets the entry at 1.
    GameSession& session = *GameSessionManager::currentSession();
    std::vector<GameSessionPlayer> players = session.players();
    const auto& cast = engine::kEnumMembers<CharacterId>;
    for (std::size_t seat = 0; seat < players.size(); ++seat) players[seat].characterId = cast[seat % cast.size()].name;
    session.SetPlayerList(std::move(players));
}

/// The client's loop with one picture for each frame, unpaced, and a bot at the local player's controls.
class Fight {
public:
    Fight(const engine::Options& options, glm::ivec2 size)
        : _game(options), _display({.size = size, .isOffScreen = true}) {}

    const display::Display& display() const { return _display; }

    /// Up to the first picture in which the player can act, which is the first of the map and is timed.
    void Start() {
        _game.LoadFirstScene();
        SeatAllCharacters();
        StepUntil([] { return GameCore::IsGameInProgress() && player(); }, "The match does not start");
        // Wall time and processor time are taken of the same picture; time in which the thread
        // merely waits shows in the first alone.
        const double threadAtStart = ThreadMilliseconds();
        _firstPicture.Measure([&] { Draw(); });
        _firstPictureProcessor = ThreadMilliseconds() - threadAtStart;
    }
    double firstPictureMilliseconds() const { return _firstPicture.Mean(); }
    double firstPictureProcessorMilliseconds() const { return _firstPictureProcessor; }

    /// Skips the walk from the spawn point. Only the HUD's arrival is drawn, so each effect is first shown while
    /// measuring.
    void Join() {
        for (int frame = 0; frame < Engine::kFramesPerSecond; ++frame) Step();
        Draw();
        // From here on a bot moves the local player.
        player()->node().Get<PlayerController>()->ActivateAIController();
        StepUntil([] { return player()->hpRatio() < 1.0f; }, "Nobody attacks the local player");
        // Fills the charge of every character, so that ultimates are ready when measuring starts.
        for (GameCharacter* character : engine::FindAllInScenes<GameCharacter>())
            character->ForceSetUltimateCharge(character->ultimateChargeMax());
    }

    Json Measure(int frames) {
        Timings game;
        Timings whole;
        Timings gameProcessor;
        Timings mainThread;
        display::FrameStatistics most;
        // Divided by the number of frames at the end, which DrawFight requires to be at least 1.
        const double processorAtStart = ProcessorMilliseconds();
        for (int frame = 0; frame < frames; ++frame) {
            const double threadAtStart = ThreadMilliseconds();
            whole.Measure([&] {
                game.Measure([&] { Step(); });
                // Read between the step and the drawing, while mainThread is read after both from
                // the same start. A step of 3 ms and a picture of 4 ms give 3 here and 7 there.
                gameProcessor.Add(ThreadMilliseconds() - threadAtStart);
                const display::FrameStatistics drawn = Draw();
                // The two maxima are kept apart, so they may come from different frames.
                most = {std::max(most.drawCalls, drawn.drawCalls), std::max(most.triangles, drawn.triangles)};
            });
            mainThread.Add(ThreadMilliseconds() - threadAtStart);
        }
        // The processor times hold on a busy machine too. A hitch is a maximum far above the median.
        return Json::Object{{"draw_calls", most.drawCalls},
                            {"triangles", most.triangles},
                            {"game_ms", game.Mean()},
                            {"frame_ms_p50", whole.Percentile(50)},
                            {"frame_ms_p99", whole.Percentile(99)},
                            {"peak_rss_mb", PeakRssMegabytes()},
                            {"game_cpu_ms", gameProcessor.Mean()},
                            {"game_cpu_ms_max", gameProcessor.Percentile(100)},
                            {"main_thread_cpu_ms_p50", mainThread.Percentile(50)},
                            {"main_thread_cpu_ms_max", mainThread.Percentile(100)},
                            {"all_threads_cpu_ms", std::round((ProcessorMilliseconds() - processorAtStart) / frames)}};
    }

private:
    // Null until the match has a character for the player; Start waits for that, and Join relies
    // on it.
    static GameEntity* player() { return GameCore::PlayersManager()->playerControlledCharacter(); }

    void Step() {
        _display.PollEvents();
        _game.Step();
        _sound.Update();
    }

    // The condition is tested before each step, so one that already holds costs no frame. It is a
    // plain function pointer, so the lambdas passed in cannot capture, which works because
    // player() is static.
    void StepUntil(bool (*condition)(), const char* failure) {
        for (int frame = 0; !condition(); ++frame) {
            if (frame == kPatienceFrames) throw engine::DataError(failure);
            Step();
        }
    }

    display::FrameStatistics Draw() {
        const display::FrameStatistics statistics = _display.Draw();
        _display.Present();
        return statistics;
    }

    Timings _firstPicture;
    double _firstPictureProcessor = 0.0;
    Engine _game;
    display::Display _display;
    display::SoundOutput _sound;
};

Json DrawFight(const Arguments& arguments) {
    const int frames = arguments.Integer("--frames", 1);
    const auto [width, height] = arguments.Size("--size");
    engine::Options options = arguments.engineOptions;
    options.scene = GameScenes::GameClient_Simulation;

    // Made inside the timed call but needed after it, hence the optional. The time taken covers
    // the engine, the display and everything up to and including the first picture.
    std::optional<Fight> fight;
    Timings start;
    start.Measure([&] { fight.emplace(options, glm::ivec2(width, height)).Start(); });
    fight->Join();
    Json report = fight->Measure(frames);
    report.Set("first_playable_frame_ms", std::round(start.Mean()));
    report.Set("first_picture_ms", std::round(fight->firstPictureMilliseconds()));
    report.Set("first_picture_main_thread_cpu_ms", std::round(fight->firstPictureProcessorMilliseconds()));
    // Comes after Measure, so the file shows the last frame measured. The option has no fallback,
    // so nothing is saved unless it was given.
    if (arguments.Has("--screenshot")) fight->display().SaveScreenshot(arguments.Text("--screenshot"));
    return report;
}

const Command kCommand("frame", "Draws a 3v3 fight with the full HUD, from the first hit on the local player.",
                       {{"--screenshot", "FILE", "save the last picture as a PNG file"},
                        {"--frames", "N", "frames to run and draw, at 60 to a second of the match", "600"},
                        {"--size", "WxH", "pixels", "1280x720"}},
                       DrawFight);

}  // namespace
}  // namespace bench
