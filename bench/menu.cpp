/*
 * Drives the main menu through its screens and reports how long they take to open and draw.
 * OpenEachScreen starts from the home screen, opens each other screen and returns, then lets
 * SwitchCharacters and BrowseShop do their own rounds. The steps share one Menu, whose Frame times
 * each picture, so its overall frame figures cover the whole run. Each step expects to begin at
 * home, which is why SettleOn(home) follows each return. Screens that do not settle and logged
 * warnings end up in one list of errors, and the run goes on.
 */
#include <string>

#include "command.h"
#include "content/resources/entity_definition.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/toggle.h"
#include "framework/views/view_navigation.h"
#include "match/core/game_scenes.h"
#include "measure.h"
#include "menu_driver.h"
#include "ui/menus/character_selection_panels.h"
#include "ui/menus/kit/ui_list_view.h"
#include "ui/menus/shop_panels.h"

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
    // The first round shows each character untimed, so that the second does not measure what only
    // a first showing costs. Without a list the loop does not run and the result has no samples,
    // which Percentile reports as 0.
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

/// The shop with each of its catalogs open in turn: how long each tab takes to its first frame, and the frames while
/// each of its lists scrolls from one end to the other and back.
Json BrowseShop(Menu& menu, Json::Array& errors) {
    menu.views().SwitchView("Shop");
    if (!menu.SettleOn("Shop")) {
        errors.emplace_back("The shop never became ready");
        return Json::Object{};
    }
    auto* shop = engine::FindInScenes<MainPanelController_Shop>();
    if (!shop) {
        errors.emplace_back("The shop has no tabs");
        return Json::Object{};
    }
    Json::Object tabs;
    Timings opening;
    Timings scrolling;
    for (std::size_t index = 0; index < shop->shopPanelToggles.size(); ++index) {
        engine::Toggle* tab = shop->shopPanelToggles[index].get();
        // There may be fewer panels than toggles; a tab without its panel is skipped.
        ViewController* panel = index < shop->shopPanels.size() ? shop->shopPanels[index].get() : nullptr;
        if (!tab || !panel) continue;
        // Holds a single sample, so its mean is the time of this tab alone.
        Timings open;
        open.Measure([&] {
            tab->setIsOn(true);
            menu.Frame();
        });
        opening.Add(open.Mean());
        // These frames count neither as opening nor as scrolling, though Menu::Frame still adds
        // them to menu.frames().
        for (int frame = 0; frame < 10; ++frame) menu.Frame();
        constexpr int kFramesEachWay = 60;
        for (engine::ScrollView* list : panel->node().GetAllInChildren<engine::ScrollView>()) {
            for (int frame = 0; frame <= 2 * kFramesEachWay; ++frame) {
                // Rises from 0 to 1 and falls back: frame 0 gives 0, frame 30 gives 0.5, frame 60
                // gives 1 and frame 120 gives 0 again. That makes 121 frames for each list.
                const float along = 1.0f - std::abs(1.0f - static_cast<float>(frame) / kFramesEachWay);
                // A horizontal list runs from 0 to 1 and back, a vertical one from 1 to 0 and
                // back.
                list->setNormalizedPosition(list->horizontal ? glm::vec2(along, 0.0f) : glm::vec2(0.0f, 1.0f - along));
                scrolling.Add(menu.Frame());
            }
        }
        tabs.push_back({panel->node().name, Json::Object{{"open_ms", std::round(open.Mean() * 10) / 10}}});
    }
    menu.views().SwitchToPreviousView();
    // The 100th percentile is the slowest frame, and all of these are 0 if no tab could be opened.
    return Json::Object{{"tabs", std::move(tabs)},
                        {"tab_open_ms_p99", opening.Percentile(99)},
                        {"scroll_frame_ms_p50", scrolling.Percentile(50)},
                        {"scroll_frame_ms_p99", scrolling.Percentile(99)},
                        {"scroll_frame_ms_max", scrolling.Percentile(100)}};
}

Json OpenEachScreen(const Arguments& arguments) {
    const auto [width, height] = arguments.Size("--size");
    engine::Options options = arguments.engineOptions;
    options.scene = GameScenes::GameClient_MainMenu;

    Json::Array errors;
    // Set up before the menu, so that warnings from loading the scene are caught too, and after
    // `errors`, which it writes to.
    const engine::log::Listener listener([&](engine::log::Level level, std::string_view line) {
        if (level >= engine::log::Level::Warning) errors.emplace_back(std::string(line));
    });
    Menu menu(options, glm::ivec2(width, height));
    const std::string home = menu.views().startupViewName;
    if (!menu.SettleOn(home)) errors.emplace_back("The first screen never became ready");

    Json::Object screens;
    Timings opening;
    for (const auto& [name, prefab] : menu.views().screens) {
        // The home screen is already open, and each other screen is opened from it.
        if (name == home) continue;
        // Covers the switch and one frame only; the frames until the screen is ready go into
        // menu.frames() alone.
        const double openMs = menu.Open(name);
        opening.Add(openMs);
        if (!menu.SettleOn(name)) errors.emplace_back(fmt::format("\"{}\" never became ready", name));
        screens.push_back({name, Json::Object{{"open_ms", std::round(openMs * 10) / 10}}});
        menu.views().SwitchToPreviousView();
        if (!menu.SettleOn(home)) errors.emplace_back(fmt::format("Going back from \"{}\" did not lead home", name));
    }
    const Timings switches = SwitchCharacters(menu, "Agents");
    if (!menu.SettleOn(home)) errors.emplace_back("Going back from the agents did not lead home");
    Json shop = BrowseShop(menu, errors);
    if (!menu.SettleOn(home)) errors.emplace_back("Going back from the shop did not lead home");
    // The frame percentiles take in each frame drawn so far, including those spent waiting,
    // switching characters and scrolling.
    return Json::Object{{"screens", std::move(screens)},
                        {"shop", std::move(shop)},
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
    "took to its first frame, how long the frames took meanwhile, how long the agents screen takes to show "
    "another character once each has been shown, and how the shop's tabs open and their lists scroll.",
    {{"--size", "WxH", "pixels", "1280x720"}}, OpenEachScreen);

}  // namespace
}  // namespace bench
