/*
 * Starts the game from its command line and runs it to the end, in a window or headless. The
 * arguments are checked first, so a call for help or a stray argument never gets as far as
 * building an engine. The engine then loads the first scene and drives the loop; in a window it
 * calls back to poll events and to show the picture.
 */
#include <fmt/core.h>

#include <string>
#include <utility>

#include "controls/game_input_extension.h"
#include "display/display.h"
#include "display/sound_output.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/quit_signals.h"
#include "engine/scene/scenes.h"

namespace {

int RunInWindow(engine::Engine& game) {
    display::Display window;
    display::SoundOutput sound;
    engine::application::OpenUrlEvent().Add(display::OpenInBrowser);
    kestrelfall::StandaloneGameInputExtension::Install();

    game.LoadFirstScene();
    std::string shownScene;
    const auto show = [&] {
        // Sound is updated on every call, while drawing waits until a picture is due.
        sound.Update();
        if (!window.isPictureDue()) return;
        window.Draw();
        window.Present();
        if (shownScene == engine::scenes::activeName()) return;
        shownScene = engine::scenes::activeName();
        engine::log::Info("Running {}", shownScene);
    };
    return game.Run([&] { window.PollEvents(); }, show);
}

int RunClient(std::span<const char* const> arguments) {
    engine::Options options = engine::Options::Parse(arguments);
    if (options.isHelpWanted) {
        fmt::print("Usage: kestrelfall [options]\n\n{}", engine::Options::Help());
        return 0;
    }
    if (!options.otherArguments.empty()) {
        throw engine::DataError(fmt::format("{} is no option; --help lists them", options.otherArguments.front()));
    }

    engine::quit_signals::Catch();
    engine::Engine game(std::move(options));
    // The options have been moved into the engine by now, so the mode is asked of the application
    // instead.
    if (!engine::application::isHeadless()) return RunInWindow(game);
    game.LoadFirstScene();
    return game.Run();
}

}  // namespace

int main(int count, char** arguments) {
    return engine::RunProgram([&] { return RunClient({arguments + 1, arguments + count}); });
}
