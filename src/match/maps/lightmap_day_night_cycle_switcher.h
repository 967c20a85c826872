#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "framework/services/game_settings.h"

namespace engine {
class SceneLighting;
}

namespace kestrelfall {

struct DayTimesLightingScenarioLookupEntry {
    int startHour = 0;  ///< From 0 to 23.
    int scenarioIndex = 0;
};

/// Lights a map for the hour of the player's own clock, unless the player has turned that off.
class LightmapDayNightCycleSwitcher : public engine::Component {
public:
    engine::Ref<engine::SceneLighting> levelLightmapData;
    int initialLightingScenarioIndex = 0;
    std::vector<DayTimesLightingScenarioLookupEntry> dayTimesLightingScenarioLookupTable;

    /// -1 when every entry starts later.
    int LookupLightingScenarioIndex(int hour) const;
    void LoadLightingScenarioBasedOnCurrentTime();
    void LoadDefaultLightingScenario();

    void OnEnable() override;
    void OnFirstFrame() override;
    /// Throws `DataError` for an hour that a day lacks or a scenario that the lighting lacks.
    void Check() const;

private:
    /// False where the lighting is not this one's to choose.
    bool ChooseScenario();
    void OnGameSettingsFieldUpdated(GameSettings::Field field);
};

}  // namespace kestrelfall
