#include "engine/scene/assets.h"
#include "support/process.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// The opponent stands far beyond the player's range, at the end of a lane: only walking up and attacking ends a duel.
constexpr std::string_view kLane = R"({"children": {"Map": {
    "GameMapObject_Team": {
        "spawnPointInfoGroups": [[[["Home"]]], [[["Away"]]]],
        "mapCameraSettingsList": [{"cameraViewAngles": [50, 0, 0]}, {"cameraViewAngles": [50, 180, 0]}]},
    "children": {
        "Floor": {"layer": "Ground", "BoxCollider": {"size": [200, 2, 200], "center": [0, -1, 0]}},
        "Wall": {"layer": "Obstacle", "BoxCollider": {"size": [200, 6, 2], "center": [0, 3, 20]}},
        "Home": {}, "Away": {"position": [2, 0, 18]}}}}})";

/// The real client, with the shipped match, HUD and result scene, in duels to the first kill of an idle opponent.
class PlayTest : public testing::Test {
protected:
    PlayTest() {
        fs::copy_file(support::ProgramPath("kestrelfall"), folder.path() / "kestrelfall");
        fs::copy(engine::assets::ShippedFolder(), folder.path() / "assets", fs::copy_options::recursive);
        folder.Write("assets/scenes/PrototypeMap_Debug.json", kLane);

        // From the menu, as `./play --offline` starts, so that a match leads back there.
        std::vector<std::string> command{folder.path() / "kestrelfall", "--data-dir", folder.path() / "data", "--scene",
                                         "GameClient_MainMenu"};
        for (const char* setting :
             {"SimulationGameSceneController.gameModeId=TeamDeathmatch_1v1",
              "SimulationGameSceneController.mapId=PrototypeMap_Debug", "GameModeDefinition_TeamMatch.winScore=1",
              "GameModeDefinition.timeLimit=3600", "EntityDefinition.aiCharacterData=null",
              R"(EntityDefinition.baseStats.statsEntries={"HpMax": 150})"}) {
            command.insert(command.end(), {"--set", setting});
        }
        client.emplace(command, screen.environment());
    }

    /// Does it again and again, because how fast the game runs depends on the machine.
    [[nodiscard]] bool RepeatUntilScene(const std::string& scene, const std::function<void()>& act) {
        bool isShown = false;
        const auto isOver = [&] {
            act();
            isShown = client->WaitForLine("Running " + scene, 0s).has_value();
            return isShown || !client->isRunning();
        };
        return support::WaitUntil(isOver, 3 * support::kPatience) && isShown;
    }

    support::TemporaryFolder folder;
    const support::VirtualDisplay screen;
    std::optional<support::Process> client;
};

TEST_F(PlayTest, WinsOneDuelWithTheKeysAndAnotherWithTheMouseAndQuits) {
    ASSERT_TRUE(client->WaitForLine("Running GameClient_MainMenu")) << client->output();
    screen.FocusWindow("Kestrelfall");
    ASSERT_TRUE(RepeatUntilScene("GameClient_Simulation", [&] { screen.Click(1080, 630); })) << client->output();

    screen.PressKey("w");
    ASSERT_TRUE(RepeatUntilScene("GameClient_GameResult", [&] { screen.Send({"key", "space", "sleep", "0.3"}); }))
        << client->output();
    screen.ReleaseKey("w");

    // The result scene's buttons answer Return, and lead to the menu, whose PLAY starts the next match.
    ASSERT_TRUE(RepeatUntilScene("GameClient_MainMenu", [&] { screen.Send({"key", "Return", "sleep", "0.3"}); }))
        << client->output();
    ASSERT_TRUE(RepeatUntilScene("GameClient_Simulation", [&] { screen.Click(1080, 630); })) << client->output();

    const auto pushTheStickThenTapAttack = [&] {
        screen.MoveMouse(300, 500);
        screen.Send({"mousedown", "1", "mousemove", "300", "400", "sleep", "0.7", "mouseup", "1"});
        screen.Click(1148, 592);
    };
    ASSERT_TRUE(RepeatUntilScene("GameClient_GameResult", pushTheStickThenTapAttack)) << client->output();

    client->Signal();
    EXPECT_EQ(client->Wait(), 0);
    EXPECT_THAT(client->output(), testing::Not(testing::ContainsRegex("[0-9] error: ")));
}

}  // namespace
