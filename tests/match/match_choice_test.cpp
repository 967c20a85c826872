/*
 * Starts the program with settings given as "Component.field=value" strings and checks which match
 * comes of them. A choice that fits is read back from the simulation scene, where a map left open
 * has been filled in to suit the mode. A choice that does not fit makes the restart itself throw
 * engine::DataError, so no scene has to be loaded to find it.
 */
#include "engine/core/data_error.h"
#include "engine/scene/overrides.h"
#include "match/core/offline_scenes.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

class MatchChoiceTest : public support::WorldTest {
protected:
    // The settings go in with the restart, ahead of the scene that is to use them. Call this
    // before simulation(), which dereferences the controller it finds in the loaded scenes.
    void Start(std::vector<std::string> settings) {
        world.Restart({.settings = std::move(settings)});
        world.LoadScene("GameClient_Simulation");
    }
    static const SimulationGameSceneController& simulation() {
        return *engine::FindInScenes<SimulationGameSceneController>();
    }
};

TEST_F(MatchChoiceTest, AModeChosenWithoutAMapIsPlayedOnItsOwn) {
    Start({"SimulationGameSceneController.gameModeId=TeamBaseDefense_2v2"});
    EXPECT_EQ(simulation().mapId, "PrototypeMap_Forest_1");
    Start({"SimulationGameSceneController.gameModeId=TeamDeathmatch_1v1"});
    EXPECT_EQ(simulation().mapId, "Map_Forest_CaptureZone_1");
    // A map named together with a mode that fits it is kept.
    Start({"SimulationGameSceneController.mapId=PrototypeMap_Forest_1",
           "SimulationGameSceneController.gameModeId=TeamBaseDefense_3v3"});
    EXPECT_EQ(simulation().mapId, "PrototypeMap_Forest_1");
}

TEST_F(MatchChoiceTest, WhatCannotBePlayedStopsTheProgramBeforeItStarts) {
    // Each complaint is a part of the message, so some break off in the middle of a list. Where a
    // row names just a map, the mode comes from the component's own value: GameStarter is checked
    // with Debug, the simulation scene with TeamCaptureZone_3v3. A lookup table entry is the start
    // hour, then the scenario, so [0, 7] asks for scenario 7 from hour 0.
    const struct {
        std::vector<std::string> settings;
        const char* complaint;
    } cases[] = {
        {{"SimulationGameSceneController.gameModeId=TeamBaseDefense_3v3",
          "SimulationGameSceneController.mapId=Map_Forest_CaptureZone_1"},
         "The game mode TeamBaseDefense_3v3 cannot be played on the map Map_Forest_CaptureZone_1; it is played on "
         "PrototypeMap_Forest_1"},
        {{"SimulationGameSceneController.mapId=PrototypeMap_Forest_1"},
         "The game mode TeamCaptureZone_3v3 cannot be played on the map PrototypeMap_Forest_1"},
        {{"SimulationGameSceneController.gameModeId=Capture"},
         "There is no game mode \"Capture\"; the modes are Debug, "},
        {{"SimulationGameSceneController.mapId=Forest"}, "There is no map \"Forest\"; the maps are Map_Forest_Capt"},
        {{"SimulationGameSceneController.characterId=Tobo"},
         "There is no character \"Tobo\"; the characters are Tovo, Serel, Kovi, Jaro, Vessa, Gorm"},
        {{"GameStarter.mapId=Map_Forest_CaptureZone_1"},
         "The game mode Debug cannot be played on the map Map_Forest_CaptureZone_1"},
        // The sky has a day and a night, and a day has hours from 0 to 23.
        {{"LightmapDayNightCycleSwitcher.dayTimesLightingScenarioLookupTable=[[0, 7]]"},
         "LightmapDayNightCycleSwitcher.dayTimesLightingScenarioLookupTable.0.scenarioIndex is scenario 7, and its "
         "lighting has 0 to 1"},
        {{"LightmapDayNightCycleSwitcher.dayTimesLightingScenarioLookupTable=[[0, 1], [6, -1]]"},
         "dayTimesLightingScenarioLookupTable.1.scenarioIndex is scenario -1"},
        {{"LightmapDayNightCycleSwitcher.dayTimesLightingScenarioLookupTable=[[0, 1], [24, 0]]"},
         "dayTimesLightingScenarioLookupTable.1.startHour is 24, and a day's hours run from 0 to 23"},
        {{"LightmapDayNightCycleSwitcher.initialLightingScenarioIndex=2"},
         "LightmapDayNightCycleSwitcher.initialLightingScenarioIndex is scenario 2, and its lighting has 0 to 1"},
    };
    for (const auto& [settings, complaint] : cases) {
        // The throw has to come out of Restart itself; the row's first setting tells which row
        // failed.
        EXPECT_THAT([&] { world.Restart({.settings = settings}); },
                    ThrowsMessage<engine::DataError>(HasSubstr(complaint)))
            << settings.front();
    }
    // The edges of what fits are let through.
    const std::vector<std::string> edges{
        "LightmapDayNightCycleSwitcher.initialLightingScenarioIndex=1",
        "LightmapDayNightCycleSwitcher.dayTimesLightingScenarioLookupTable=[[0, 1], [23, 0]]"};
    EXPECT_NO_THROW(world.Restart({.settings = edges}));
    world.log.TakeErrors();
}

}  // namespace
}  // namespace kestrelfall
