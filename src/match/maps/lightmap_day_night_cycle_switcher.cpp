/*
 * Chooses which lighting scenario a map shows, by the local hour when the day-night cycle is on.
 * The choice is made when the component is enabled and again on its first frame, which also
 * subscribes to changes of the settings. From then on, switching the cycle on or off loads a
 * scenario at once. The clock is read at those moments and not polled in between, while Check
 * tests the indexes and hours in the map's data.
 */
#include "match/maps/lightmap_day_night_cycle_switcher.h"

#include <fmt/format.h>

#include <ctime>

#include "engine/core/data_error.h"
#include "engine/core/registry.h"
#include "engine/graphics/lighting.h"
#include "engine/scene/application.h"

namespace kestrelfall {
namespace {

bool IsCycleEnabled() { return GameSettingsManager::Get<bool>(GameSettings::Field::EnableDayNightCycle); }

int LocalHour() {
    const std::time_t now = std::time(nullptr);
    // localtime answers in storage that later calls may overwrite, so the hour is copied out at
    // once.
    return std::localtime(&now)->tm_hour;
}

}  // namespace

ENGINE_TYPE(DayTimesLightingScenarioLookupEntry) {
    type.Field("startHour", &DayTimesLightingScenarioLookupEntry::startHour);
    type.Field("scenarioIndex", &DayTimesLightingScenarioLookupEntry::scenarioIndex);
}

ENGINE_TYPE(LightmapDayNightCycleSwitcher, engine::Component) {
    using Switcher = LightmapDayNightCycleSwitcher;
    type.Field("levelLightmapData", &Switcher::levelLightmapData);
    type.Field("initialLightingScenarioIndex", &Switcher::initialLightingScenarioIndex);
    type.Field("dayTimesLightingScenarioLookupTable", &Switcher::dayTimesLightingScenarioLookupTable);
    type.Check(&Switcher::Check);
}

// A scenario that the lighting lacks would leave the map in whatever light it had, and an hour past 23 never comes:
// either reads as a cycle that works, so both are refused before anything is drawn.
void LightmapDayNightCycleSwitcher::Check() const {
    const auto scenarios = levelLightmapData ? std::ssize(levelLightmapData->scenarios) : 0;
    const auto checkScenario = [&](int index, std::string_view where) {
        // Without lighting there is nothing to load, so any index passes. With 3 scenarios, 0 to 2
        // pass and 3 throws.
        if (!levelLightmapData || (index >= 0 && index < scenarios)) return;
        throw engine::DataError(fmt::format("LightmapDayNightCycleSwitcher.{} is scenario {}, and its lighting has {}",
                                            where, index,
                                            scenarios == 0   ? std::string("none")
                                            : scenarios == 1 ? std::string("only 0")
                                                             : fmt::format("0 to {}", scenarios - 1)));
    };
    checkScenario(initialLightingScenarioIndex, "initialLightingScenarioIndex");
    for (std::size_t row = 0; row < dayTimesLightingScenarioLookupTable.size(); ++row) {
        const DayTimesLightingScenarioLookupEntry& entry = dayTimesLightingScenarioLookupTable[row];
        // The row number goes into the message, so that a bad third entry is reported as
        // dayTimesLightingScenarioLookupTable.2.
        const std::string where = fmt::format("dayTimesLightingScenarioLookupTable.{}", row);
        if (entry.startHour < 0 || entry.startHour > 23) {
            throw engine::DataError(
                fmt::format("LightmapDayNightCycleSwitcher.{}.startHour is {}, and a day's hours run from 0 to 23",
                            where, entry.startHour));
        }
        // The joined name is a temporary that lives until the call returns, which is long enough
        // for the string_view parameter.
        checkScenario(entry.scenarioIndex, where + ".scenarioIndex");
    }
}

// A map is drawn once before its first frame, and in the wrong light that picture would flash and cast its shadows
// anew on the next one.
void LightmapDayNightCycleSwitcher::OnEnable() { ChooseScenario(); }

void LightmapDayNightCycleSwitcher::OnFirstFrame() {
    // Where ChooseScenario declines, there is no subscription either, so a later change of the
    // setting leaves the lighting alone.
    if (!ChooseScenario()) return;
    GameSettingsManager::SettingsFieldUpdatedEvent().Add(this,
                                                         &LightmapDayNightCycleSwitcher::OnGameSettingsFieldUpdated);
}

bool LightmapDayNightCycleSwitcher::ChooseScenario() {
    // A headless run draws nothing, and an empty table or absent lighting leaves nothing to choose
    // from.
    if (engine::application::isHeadless() || dayTimesLightingScenarioLookupTable.empty() || !levelLightmapData)
        return false;
    // Set first as the starting point; with the cycle off it stands, and no scenario is loaded
    // here.
    levelLightmapData->currentScenario = initialLightingScenarioIndex;
    if (IsCycleEnabled()) LoadLightingScenarioBasedOnCurrentTime();
    return true;
}

int LightmapDayNightCycleSwitcher::LookupLightingScenarioIndex(int hour) const {
    const DayTimesLightingScenarioLookupEntry* latest = nullptr;
    for (const auto& entry : dayTimesLightingScenarioLookupTable) {
        // Takes the latest start that is not after the hour, so the entries may stand in any
        // order. With starts at 0, 6 and 18, hour 13 picks the entry for 6. Of two entries with
        // the same start the earlier in the table wins, because the comparison is strict. An entry
        // for hour 0 ensures a match at any hour of the day.
        if (entry.startHour <= hour && (!latest || entry.startHour > latest->startHour)) latest = &entry;
    }
    return latest ? latest->scenarioIndex : -1;
}

void LightmapDayNightCycleSwitcher::LoadLightingScenarioBasedOnCurrentTime() {
    if (levelLightmapData) levelLightmapData->LoadScenario(LookupLightingScenarioIndex(LocalHour()));
}

void LightmapDayNightCycleSwitcher::LoadDefaultLightingScenario() {
    if (levelLightmapData) levelLightmapData->LoadScenario(0);
}

void LightmapDayNightCycleSwitcher::OnGameSettingsFieldUpdated(GameSettings::Field field) {
    // Other settings must not cause a reload of the lighting.
    if (field != GameSettings::Field::EnableDayNightCycle) return;
    // The event names only the field, so its new value is read back from the settings.
    if (IsCycleEnabled()) {
        LoadLightingScenarioBasedOnCurrentTime();
    } else {
        LoadDefaultLightingScenario();
    }
}

}  // namespace kestrelfall
