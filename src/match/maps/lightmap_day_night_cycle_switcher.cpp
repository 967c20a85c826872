#include "match/maps/lightmap_day_night_cycle_switcher.h"

#include <ctime>

#include "engine/core/registry.h"
#include "engine/graphics/lighting.h"
#include "engine/scene/application.h"

namespace kestrelfall {
namespace {

bool IsCycleEnabled() { return GameSettingsManager::Get<bool>(GameSettings::Field::EnableDayNightCycle); }

int LocalHour() {
    const std::time_t now = std::time(nullptr);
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
}

// A map is drawn once before its first frame, and in the wrong light that picture would flash and cast its shadows
// anew on the next one.
void LightmapDayNightCycleSwitcher::OnEnable() { ChooseScenario(); }

void LightmapDayNightCycleSwitcher::OnFirstFrame() {
    if (!ChooseScenario()) return;
    GameSettingsManager::SettingsFieldUpdatedEvent().Add(this,
                                                         &LightmapDayNightCycleSwitcher::OnGameSettingsFieldUpdated);
}

bool LightmapDayNightCycleSwitcher::ChooseScenario() {
    if (engine::application::isHeadless() || dayTimesLightingScenarioLookupTable.empty() || !levelLightmapData)
        return false;
    levelLightmapData->currentScenario = initialLightingScenarioIndex;
    if (IsCycleEnabled()) LoadLightingScenarioBasedOnCurrentTime();
    return true;
}

int LightmapDayNightCycleSwitcher::LookupLightingScenarioIndex(int hour) const {
    const DayTimesLightingScenarioLookupEntry* latest = nullptr;
    for (const auto& entry : dayTimesLightingScenarioLookupTable) {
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
    if (field != GameSettings::Field::EnableDayNightCycle) return;
    if (IsCycleEnabled()) {
        LoadLightingScenarioBasedOnCurrentTime();
    } else {
        LoadDefaultLightingScenario();
    }
}

}  // namespace kestrelfall
