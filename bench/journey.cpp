/*
 * Times two starts of the client against a real host process: a new player's, up to the tutorial,
 * and a returning player's, up to the result scene. Both use the same folders, so the second finds
 * what the first left. In each run a StartupSteps hears the log, a Host starts the server and
 * yields settings, and a Client built from those is advanced frame by frame while Journey watches
 * the active scene. They are made in that order and destroyed in reverse, so the client goes
 * before its host.
 */
#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <regex>
#include <thread>

#include "command.h"
#include "display/display.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/input/devices.h"
#include "engine/scene/engine.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/input_field.h"
#include "framework/views/game_scene_manager.h"
#include "framework/views/ui_view_controller.h"
#include "match/core/game_scenes.h"
#include "match/events/tutorial.h"
#include "support/online_match.h"
#include "support/process.h"
#include "ui/frontend/game_client_launcher_view.h"
#include "ui/frontend/main_menu_scene.h"
#include "ui/frontend/notice_controller.h"
#include "ui/frontend/party_lobby_panels.h"
#include "ui/hud/result/game_result_scene.h"
#include "ui/menus/profile_editors.h"

namespace bench {
namespace {

using namespace kestrelfall;
using engine::Json;
using Clock = std::chrono::steady_clock;

// Rounds to whole milliseconds: 1.23456 s becomes 1234.56, then 1235, and comes back as 1.235.
double SecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::round(std::chrono::duration<double>(to - from).count() * 1000) / 1000;
}

/// The host as `./play` starts it, with its data in `folder`; the client's options that point at it.
struct Host {
    // Blocks until the host has printed all three addresses, so a finished Host can be handed to a
    // Client at once. If one is missing the constructor throws, and then ~Host does not run; just
    // the members already built are destroyed.
    explicit Host(const std::filesystem::path& folder)
        : process(support::BackendHostCommand(folder, {.mode = "TeamDeathmatch_1v1", .seconds = 8})) {
        // A line that never comes turns into an empty string, which fails the pattern and throws
        // like a malformed one. `said` has to be a named string because `match` points into it;
        // the returned str() is a copy and outlives both.
        const auto address = [&](const char* line, const char* pattern) {
            std::smatch match;
            const std::string said = process.WaitForLine(line).value_or("");
            if (!std::regex_search(said, match, std::regex(pattern))) throw engine::DataError("The host did not start");
            return match[1].str();
        };
        directory = address("Session directory at", R"(directory at (\S+))");
        const std::string backend = address("Backend at", R"(Backend at (\S+))");
        const std::string storage = address("Public storage at", R"(storage at (\S+))");
        settings = {"VorqConfig.DevelopmentUrl=" + backend, "ApplicationUpdateChecker.Host=" + storage,
                    "NoticeController.latestNewsDataPath=" + storage + "/kestrelfall_public/news/"};
    }
    // The wait matters as much as the signal: Journey starts its second Host on the same folder,
    // so the first process has to be gone by then.
    ~Host() {
        process.Signal();
        process.Wait();
    }

    support::Process process;
    std::string directory;
    std::vector<std::string> settings;
};

// A cap on the steps run before one picture. A client 20 frames behind runs 8 and drops the other
// 12, since Frame moves its due time past all of them.
constexpr std::int64_t kMostFramesAPicture = 8;

/// The client in an off-screen window, at the pace of a real one, answering whatever the start-up asks as a player
/// would at once: start on the notice, a name when asked.
class Client {
public:
    // Takes its own copy of the options, so Journey can start both runs from the same ones. `_due`
    // is set before this body runs, so the time spent loading here counts as lateness and the
    // first Frame tries to catch up on it.
    Client(engine::Options options, const Host& host, glm::ivec2 size) {
        engine::Options mine = std::move(options);
        mine.directory = host.directory;
        mine.settings.insert(mine.settings.end(), host.settings.begin(), host.settings.end());
        _game.emplace(std::move(mine));
        _display.emplace(display::DisplayOptions{.size = size, .isOffScreen = true});
        _game->LoadFirstScene();
    }

    /// As the client's own loop: the frames that the wall clock is due, then one picture.
    Clock::time_point Frame() {
        // The cast to clock ticks has to come before the division: one whole second divided by the
        // frame rate in integer seconds would be 0.
        constexpr auto kFrame =
            std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / engine::Engine::kFramesPerSecond;
        std::this_thread::sleep_until(_due);
        // Counts the frame that is due and each further one already missed. With a 20 ms frame and
        // a wake 50 ms late, 50 / 20 gives 2, so three frames are due and `_due` moves on 60 ms,
        // to 10 ms ahead of now.
        const auto behind = 1 + (Clock::now() - _due) / kFrame;
        _due += behind * kFrame;
        _display->PollEvents();
        for (int frame = 0; frame < std::min<std::int64_t>(behind, kMostFramesAPicture); ++frame) {
            _game->Step();
            Answer();
        }
        _display->Draw();
        _display->Present();
        // Read after Present, so a time measured to the end of a frame includes drawing and
        // showing it.
        return Clock::now();
    }

private:
    static bool IsReady(const ViewController* view) { return view && view->viewState() == ViewState::Ready; }
    static void TapReturn() {
        engine::devices::PressKey(engine::Key::Return);
        engine::devices::ReleaseKey(engine::Key::Return);
    }

    // Runs after every step, not every picture, so a prompt is answered at the same game frame
    // even when several steps share a picture. The notice is tapped again on each step for as long
    // as it is processing and ready. The name is not sent while updateNameTransaction() holds
    // something, which keeps one prompt from sending it repeatedly.
    void Answer() {
        const auto* notice = engine::FindInScenes<NoticeController>();
        if (notice && notice->isProcessing() && IsReady(notice->viewController.get())) TapReturn();
        auto* name = engine::FindInScenes<PlayerNameEditPanelController>();
        if (name && IsReady(name) && !name->updateNameTransaction() && name->inputPlayerName) {
            name->inputPlayerName->setText("Robin");
            name->UpdatePlayerName();
        }
    }

    std::optional<engine::Engine> _game;
    std::optional<display::Display> _display;
    Clock::time_point _due = Clock::now();
};

/// "Start-up: notice" and the like, as they come, with when.
struct StartupSteps {
    // The listener captures `this`, so the object must stay where it was built. `listener` is
    // declared last so that `seen` and `errors` exist before the first line can arrive and are
    // destroyed after the listener. A line such as "Start-up: name" is stored as "name"; one at
    // Warning or above also becomes an error of the run.
    StartupSteps()
        : listener([this](engine::log::Level level, std::string_view line) {
              constexpr std::string_view kStep = "Start-up: ";
              if (line.starts_with(kStep)) seen.emplace_back(std::string(line.substr(kStep.size())), Clock::now());
              if (level >= engine::log::Level::Warning) errors.emplace_back(std::string(line));
          }) {}

    bool Has(std::string_view step) const {
        return std::ranges::any_of(seen, [&](const auto& each) { return each.first == step; });
    }

    std::vector<std::pair<std::string, Clock::time_point>> seen;
    Json::Array errors;
    engine::log::Listener listener;
};

Json Journey(const Arguments& arguments) {
    const auto [width, height] = arguments.Size("--size");
    const glm::ivec2 size(width, height);
    const std::filesystem::path folder = arguments.engineOptions.dataFolder;
    engine::Options options = arguments.engineOptions;
    options.dataFolder = folder / "player";
    // Counted in calls of Frame, not in seconds: about a minute if the client keeps pace, longer
    // if its pictures are slow.
    const int patience = 60 * engine::Engine::kFramesPerSecond;
    Json::Array errors;

    // A new player: every step of the start-up, up to the tutorial.
    Json::Array firstRunSteps;
    {
        // The listener goes first so that it hears the client from its construction on, and the
        // launch time is taken before the Host so that the host's own start is part of the first
        // step.
        StartupSteps steps;
        const Clock::time_point launched = Clock::now();
        const Host host(folder / "host");
        Client client(options, host, size);
        // The clock's epoch stands for "not reached".
        Clock::time_point tutorial{};
        for (int frame = 0; frame < patience && tutorial == Clock::time_point{}; ++frame) {
            const Clock::time_point end = client.Frame();
            if (engine::scenes::activeName() == BeginnerTutorialSceneLoader::TutorialSceneName) tutorial = end;
        }
        if (tutorial == Clock::time_point{}) steps.errors.emplace_back("The first run never reached the tutorial");
        // A log line marks the beginning of its step, so each duration is filed under the previous
        // name. With launch at 0, "notice" at 2.0, "name" at 5.5 and the tutorial at 9.0, this
        // gives launch 2.0, notice 3.5 and name 3.5.
        Clock::time_point from = launched;
        std::string name = "launch";
        for (const auto& [step, at] : steps.seen) {
            firstRunSteps.emplace_back(Json::Object{{"step", name}, {"s", SecondsBetween(from, at)}});
            name = step;
            from = at;
        }
        // Without the tutorial the last step has no end to measure to, so it is left out.
        if (tutorial != Clock::time_point{})
            firstRunSteps.emplace_back(Json::Object{{"step", name}, {"s", SecondsBetween(from, tutorial)}});
        for (Json& error : steps.errors) errors.push_back(std::move(error));
    }

    // A returning player: to the menu, its PLAY, the match and its result.
    std::optional<double> toMenu, toMatch, resultMs;
    {
        StartupSteps steps;
        const Clock::time_point launched = Clock::now();
        const Host host(folder / "host");
        Client client(options, host, size);
        for (int frame = 0; frame < patience && !toMenu; ++frame) {
            const Clock::time_point end = client.Frame();
            if (engine::scenes::activeName() == GameScenes::GameClient_MainMenu) toMenu = SecondsBetween(launched, end);
        }
        if (steps.Has("name")) steps.errors.emplace_back("A returning player was asked for a name");
        // The player presses PLAY once the curtain has gone up, and then the party's START until matchmaking begins.
        for (int frame = 0; toMenu && frame < patience && GameSceneManager::IsTransitioning(); ++frame) client.Frame();
        // A missing button is not reported here: `toMatch` stays empty, which the checks below
        // turn into an error.
        if (const auto* play = toMenu ? engine::FindInScenes<PlayButtonController>() : nullptr) {
            const Clock::time_point pressed = Clock::now();
            play->Play();
            for (int frame = 0; frame < patience && !toMatch; ++frame) {
                const Clock::time_point end = client.Frame();
                auto* party = engine::FindInScenes<MainPanelController_Multiplayer>();
                const auto* launcher = engine::FindInScenes<GameClientLauncherView>();
                // No launcher in the scenes counts as not launching. START is then tried on frames
                // 0, 30, 60 and so on, and no longer once the launcher has left its default state.
                const bool isLaunching = launcher && launcher->currentState() != GameClientLauncherView::State::Default;
                if (party && !isLaunching && frame % 30 == 0) party->StartMatch();
                if (engine::scenes::activeName() == GameScenes::NetworkGameScene)
                    toMatch = SecondsBetween(pressed, end);
            }
        }
        // The match scene exits when the result scene takes its place, behind the loading curtain.
        Clock::time_point lastMatchFrame = Clock::now();
        const int matchFrames = 120 * engine::Engine::kFramesPerSecond;
        for (int frame = 0; toMatch && frame < matchFrames && !resultMs; ++frame) {
            const Clock::time_point end = client.Frame();
            // Any scene other than the result moves the starting point on. If the last such frame
            // ended at 10.000 s, and the result scene is active from 10.400 but has its data at
            // 10.650, the result is 650 ms.
            if (engine::scenes::activeName() != GameScenes::GameClient_GameResult) {
                lastMatchFrame = end;
                continue;
            }
            const auto* scene = engine::FindInScenes<GameResultSceneController>();
            if (scene && scene->gameResultInfo())
                resultMs = std::round(SecondsBetween(lastMatchFrame, end) * 1000 * 10) / 10;
        }
        // Each check asks that the stage before it succeeded, so one failure is reported once and
        // not again for everything after it.
        if (!toMenu) steps.errors.emplace_back("The later run never reached the menu");
        if (toMenu && !toMatch) steps.errors.emplace_back("The party's START never led to a match");
        if (toMatch && !resultMs) steps.errors.emplace_back("The result scene never came");
        for (Json& error : steps.errors) errors.push_back(std::move(error));
    }
    // A time of -1 means that its stage was not reached; the reason is in the errors.
    return Json::Object{{"first_run_steps", std::move(firstRunSteps)},
                        {"launch_to_menu_s", toMenu.value_or(-1.0)},
                        {"play_to_match_s", toMatch.value_or(-1.0)},
                        {"result_first_frame_ms", resultMs.value_or(-1.0)},
                        {"errors", std::move(errors)}};
}

const Command kCommand("journey",
                       "Runs the real host and an off-screen client at a real frame rate from a fresh data folder: a "
                       "first start through every step to the tutorial, then a later one to the menu, its PLAY, the "
                       "party's START, a short matchmade match with bots and the result scene. Reports each first-run "
                       "step's seconds, the later launch "
                       "to the menu (the host's start included), PLAY to the match scene's first frame, and the result "
                       "scene's first complete frame after the match scene's last.",
                       {{"--size", "WxH", "pixels", "1280x720"}}, Journey);

}  // namespace
}  // namespace bench
