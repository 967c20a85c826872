#include <gmock/gmock.h>

#include <regex>
#include <thread>

#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/scene/engine.h"
#include "support/online_match.h"
#include "support/process.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// The whole game as `./play` starts it: the real host with its backend and storage, and the real client in a window,
/// from a fresh data folder, as a new player goes through it.
class StartupTest : public testing::Test {
protected:
    StartupTest() : host(support::BackendHostCommand(folder.path() / "host", {.mode = "TeamDeathmatch_1v1"})) {
        const auto address = [&](const char* line, const char* pattern) {
            std::smatch match;
            const std::string said = host.WaitForLine(line).value_or("");
            EXPECT_TRUE(std::regex_search(said, match, std::regex(pattern))) << said;
            return match.size() > 1 ? match[1].str() : std::string();
        };
        directory = address("Session directory at", R"(directory at (\S+))");
        backend = address("Backend at", R"(Backend at (\S+))");
        storage = address("Public storage at", R"(storage at (\S+))");
    }
    ~StartupTest() override { EXPECT_THAT(support::Complaints(host.output()), testing::IsEmpty()); }

    support::Process Client(const std::vector<std::string>& settings = {}) const {
        std::vector<std::string> command{
            support::ProgramPath("kestrelfall"),
            "--data-dir",
            folder.path() / "player",
            "--directory",
            directory,
            "--set",
            "VorqConfig.DevelopmentUrl=" + backend,
            "--set",
            "ApplicationUpdateChecker.Host=" + storage,
            "--set",
            "NoticeController.latestNewsDataPath=" + storage + "/kestrelfall_public/news/"};
        for (const std::string& setting : settings) command.insert(command.end(), {"--set", setting});
        return support::Process(command, screen.environment());
    }

    /// Presses the key, or clicks there, until the client says that the next step has come.
    [[nodiscard]] bool PressUntil(support::Process& client, const std::string& key, const std::string& line) {
        return ActUntil(client, [&] { screen.TapKey(key); }, line);
    }
    [[nodiscard]] bool ActUntil(support::Process& client, const std::function<void()>& act, const std::string& line) {
        bool isThere = false;
        const bool isOver = support::WaitUntil([&] {
            act();
            isThere = client.WaitForLine(line, 1s).has_value();
            return isThere || !client.isRunning();
        });
        return isOver && isThere;
    }

    support::TemporaryFolder folder;
    const support::VirtualDisplay screen;
    support::Process host;
    std::string directory, backend, storage;
};

TEST_F(StartupTest, AFirstRunGoesThroughEveryStepAndALaterOneLandsInTheMenuAndPlays) {
    {
        support::Process client = Client();
        for (const char* step : {"Start-up: version check", "Start-up: notice"})
            ASSERT_TRUE(client.WaitForLine(step)) << client.output();
        screen.FocusWindow("Kestrelfall");
        // The shipped welcome notice waits for its start button.
        ASSERT_FALSE(client.WaitForLine("Start-up: sign-in", 2s)) << client.output();
        ASSERT_TRUE(PressUntil(client, "Return", "Start-up: sign-in")) << client.output();
        for (const char* step : {"Login Sucessful", "Start-up: server data", "Start-up: name"})
            ASSERT_TRUE(client.WaitForLine(step)) << client.output();

        // The name field takes the keys at once; a name of blanks is refused where it is typed.
        ASSERT_FALSE(client.WaitForLine("Start-up: tutorial", 1s));
        screen.TapKey("ctrl+x");
        screen.Type("   ");
        screen.TapKey("Return");
        ASSERT_FALSE(client.WaitForLine("Start-up: tutorial", 2s)) << client.output();
        screen.Click(640, 378);  // Back into the field.
        screen.TapKey("ctrl+x");
        screen.Type("Robin");
        ASSERT_TRUE(PressUntil(client, "Return", "Start-up: tutorial")) << client.output();
        ASSERT_TRUE(client.WaitForLine("Running GameClient_Tutorial")) << client.output();

        // Closed in the middle of the tutorial: it ends cleanly, and the tutorial counts as seen.
        client.Signal();
        EXPECT_EQ(client.Wait(), 0) << client.output();
        EXPECT_THAT(client.output(), testing::Not(testing::ContainsRegex("[0-9] error: ")));
    }

    support::Process client = Client(
        {"SimulationGameSceneController.gameModeId=TeamDeathmatch_1v1", "GameModeDefinition_TeamMatch.timeLimit=4"});
    ASSERT_TRUE(client.WaitForLine("Start-up: notice")) << client.output();
    screen.FocusWindow("Kestrelfall");
    ASSERT_TRUE(PressUntil(client, "Return", "Start-up: sign-in")) << client.output();
    ASSERT_TRUE(client.WaitForLine("Start-up: main menu")) << client.output();
    ASSERT_TRUE(client.WaitForLine("Running GameClient_MainMenu")) << client.output();
    EXPECT_THAT(client.output(), testing::Not(testing::HasSubstr("Start-up: name")));

    // The menu's PLAY, the party's START, a matchmade match with bots on a server of the host, and its result.
    const auto playThenStart = [&] {
        screen.Click(1080, 630);
        std::this_thread::sleep_for(1s);
        screen.Click(1100, 648);
    };
    ASSERT_TRUE(ActUntil(client, playThenStart, "StartMatchmaking")) << client.output();
    ASSERT_TRUE(client.WaitForLine("Running NetworkGameScene")) << client.output();
    ASSERT_TRUE(client.WaitForLine("Running GameClient_GameResult", 2 * support::kPatience)) << client.output();
    // The rewards come with the poll after the match, while the result scene waits for them.
    ASSERT_TRUE(support::WaitUntil([&] {
        return client.output().find("OnResourcesUpdated: Zelts") != std::string::npos;
    })) << client.output();

    client.Signal();
    EXPECT_EQ(client.Wait(), 0) << client.output();
    EXPECT_THAT(client.output(), testing::Not(testing::ContainsRegex("[0-9] error: ")));
    // What the match earned is in the save file, beside the name that came back with the player's data.
    engine::Options reading;
    reading.dataFolder = folder.path() / "player";
    const engine::Engine reader(reading);
    kestrelfall::GameDataManager::Load();
    kestrelfall::GameData& data = *kestrelfall::GameDataManager::gameData();
    EXPECT_EQ(data.playerProfile().playerName(), "Robin");
    EXPECT_GT(data.playerResources().currencies().GetCurrency(kestrelfall::CurrencyType::StandardCurrency).value(), 0);
    EXPECT_GT(data.playerProgression().playerExp(), 0);
}

}  // namespace
