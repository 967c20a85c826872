#include <string>

#include "command.h"
#include "content/resources/entity_definition.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "framework/views/view_navigation.h"
#include "match/core/game_scenes.h"
#include "measure.h"
#include "menu_driver.h"
#include "ui/menus/character_selection_panels.h"
#include "ui/menus/kit/ui_list_view.h"

namespace bench {
namespace {

using namespace kestrelfall;
using engine::Engine;
using engine::Json;

/// Each switch of the previewed character to the end of its frame, once each has been shown: none without the
/// agents screen.
Timings SwitchCharacters(Menu& menu, const std::string& screen) {
    Timings switches;
    menu.views().SwitchView(screen);
    if (!menu.SettleOn(screen)) return switches;
    auto* agents = engine::FindInScenes<MainPanelController_Characters>();
    const UIListView* list = agents ? agents->characterSelectionListView.get() : nullptr;
    for (int round = 0; list && round < 2; ++round) {
        for (int index = 0; index < list->itemCount(); ++index) {
            const auto* item = dynamic_cast<const CharacterSelectionListItem*>(list->GetItemAt(index));
            if (!item || !item->entityDefinition()) continue;
            const std::string id = item->entityDefinition()->entityId;
            const auto step = [&] {
                agents->UpdateCharacterSelection(id);
                menu.Frame();
            };
            if (round == 0) {
                step();
            } else {
                switches.Measure(step);
            }
        }
    }
    menu.views().SwitchToPreviousView();
    return switches;
}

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
    const Timings switches = SwitchCharacters(menu, "Agents");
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
