#include <string>

#include "command.h"
#include "content/resources/entity_definition.h"
#include "display/display.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "framework/views/view_navigation.h"
#include "match/core/game_scenes.h"
#include "measure.h"
#include "ui/menus/character_selection_panels.h"
#include "ui/menus/kit/ui_list_view.h"

namespace bench {
namespace {

using namespace kestrelfall;
using engine::Engine;
using engine::Json;

/// For a screen to come in or go out.
constexpr int kPatienceFrames = 5 * Engine::kFramesPerSecond;

/// The client's loop over the main menu, one picture for each frame, unpaced.
class Menu {
public:
    Menu(const engine::Options& options, glm::ivec2 size)
        : _game(options), _display({.size = size, .isOffScreen = true}) {
        _game.LoadFirstScene();
    }

    UIViewManager& views() {
        UIViewManager* manager = UIViewManager::instance();
        if (!manager) throw engine::DataError("The main menu has no view manager");
        return *manager;
    }

    double Frame() {
        Timings frame;
        frame.Measure([&] {
            _display.PollEvents();
            _game.Step();
            _display.Draw();
            _display.Present();
        });
        _frames.Add(frame.Mean());
        return frame.Mean();
    }

    /// Up to the frame in which the current screen is ready; false if it never is.
    bool SettleOn(std::string_view name) {
        for (int frame = 0; frame < kPatienceFrames; ++frame) {
            const UIViewController* current = views().GetCurrentView();
            if (current && current->node().name == name && current->viewState() == ViewState::Ready) return true;
            Frame();
        }
        return false;
    }

    /// From the switch to the end of the first frame that shows the screen.
    double Open(const std::string& name) {
        Timings open;
        open.Measure([&] {
            views().SwitchView(name);
            Frame();
        });
        return open.Mean();
    }

    /// Each switch of the previewed character to the end of its frame, once each has been shown: none without the
    /// agents screen.
    Timings SwitchCharacters(const std::string& screen) {
        Timings switches;
        views().SwitchView(screen);
        if (!SettleOn(screen)) return switches;
        auto* agents = engine::FindInScenes<MainPanelController_Characters>();
        const UIListView* list = agents ? agents->characterSelectionListView.get() : nullptr;
        for (int round = 0; list && round < 2; ++round) {
            for (int index = 0; index < list->itemCount(); ++index) {
                const auto* item = dynamic_cast<const CharacterSelectionListItem*>(list->GetItemAt(index));
                if (!item || !item->entityDefinition()) continue;
                const std::string id = item->entityDefinition()->entityId;
                const auto step = [&] {
                    agents->UpdateCharacterSelection(id);
                    Frame();
                };
                if (round == 0) {
                    step();
                } else {
                    switches.Measure(step);
                }
            }
        }
        views().SwitchToPreviousView();
        return switches;
    }

    const Timings& frames() const { return _frames; }

private:
    Engine _game;
    display::Display _display;
    Timings _frames;
};

Json OpenEachScreen(const Arguments& arguments) {
    const auto [width, height] = arguments.Size("--size");
    engine::Options options = arguments.engineOptions;
    options.scene = GameScenes::GameClient_MainMenu;

    Json::Array errors;
    const engine::log::Listener listener([&](engine::log::Level level, std::string_view line) {
        if (level >= engine::log::Level::Warning) errors.emplace_back(std::string(line));
    });
    Menu menu(options, glm::ivec2(width, height));
    const std::string home = menu.views().startupViewName;
    if (!menu.SettleOn(home)) errors.emplace_back("The first screen never became ready");

    Json::Object screens;
    Timings opening;
    for (const auto& [name, prefab] : menu.views().screens) {
        if (name == home) continue;
        const double openMs = menu.Open(name);
        opening.Add(openMs);
        if (!menu.SettleOn(name)) errors.emplace_back(fmt::format("\"{}\" never became ready", name));
        screens.push_back({name, Json::Object{{"open_ms", std::round(openMs * 10) / 10}}});
        menu.views().SwitchToPreviousView();
        if (!menu.SettleOn(home)) errors.emplace_back(fmt::format("Going back from \"{}\" did not lead home", name));
    }
    const Timings switches = menu.SwitchCharacters("Agents");
    if (!menu.SettleOn(home)) errors.emplace_back("Going back from the agents did not lead home");
    return Json::Object{{"screens", std::move(screens)},
                        {"open_ms_p99", opening.Percentile(99)},
                        {"character_switch_ms_p99", switches.Percentile(99)},
                        {"frame_ms_p50", menu.frames().Percentile(50)},
                        {"frame_ms_p99", menu.frames().Percentile(99)},
                        {"peak_rss_mb", PeakRssMegabytes()},
                        {"errors", std::move(errors)}};
}

const Command kCommand(
    "menu",
    "Opens each screen of the main menu and goes back, drawing every frame; it reports how long each "
    "took to its first frame, how long the frames took meanwhile, and how long the agents screen takes to show "
    "another character once each has been shown.",
    {{"--size", "WxH", "pixels", "1280x720"}}, OpenEachScreen);

}  // namespace
}  // namespace bench
