#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_manager.h"
#include "content/playerdata/player_resources_data.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/scene/scenes.h"
#include "engine/storage/settings.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "match/session/game_session_manager.h"
#include "ui/frontend/devtools/debug_panels.h"
#include "ui/frontend/devtools/debug_tools.h"
#include "ui/menus/menu_fixture.h"

namespace kestrelfall {
namespace {

/// The main menu of a game started with the developer switch, or without it.
class DeveloperPanelTest : public support::MenuTest {
protected:
    explicit DeveloperPanelTest(bool isDeveloper = true) {
        engine::Options options = PointedAt(backend.url());
        options.isDeveloper = isDeveloper;
        world.Restart(std::move(options));
        Enter();
        secret = engine::FindInScenes<SecretPanelController>();
        panel = engine::FindInScenes<MainMenuDebugPanelController>();
    }

    void Tap(int count, float interval) {
        for (int tap = 0; tap < count; ++tap) {
            secret->OnClickSecretButton();
            world.Run(interval);
        }
    }

    bool isRevealed() const { return secret->secretPanel->activeInHierarchy(); }
    static PlayerResourcesData& Local() { return GameDataManager::gameData()->playerResources(); }
    static int Zelts() { return Local().currencies().GetCurrency(CurrencyType::StandardCurrency).value(); }

    SecretPanelController* secret = nullptr;
    MainMenuDebugPanelController* panel = nullptr;
};

class PlayerPanelTest : public DeveloperPanelTest {
protected:
    PlayerPanelTest() : DeveloperPanelTest(false) {}
};

TEST_F(PlayerPanelTest, WithoutTheSwitchNoTapRevealsThePanel) {
    ASSERT_NE(secret, nullptr);
    EXPECT_FALSE(secret->node().Find("Corner")->activeSelf());
    Tap(12, 0.05f);
    EXPECT_FALSE(isRevealed());
    EXPECT_FALSE(SecretPanelController::isUnlocked());
}

TEST_F(DeveloperPanelTest, AFewQuickTapsRevealThePanelForTheRestOfTheRun) {
    EXPECT_TRUE(secret->node().Find("Corner")->activeSelf());
    Tap(8, 2.2f);  // One a window: the count starts again each time.
    EXPECT_FALSE(isRevealed());

    Tap(SecretPanelController::kTapsToUnlock, 0.1f);
    EXPECT_TRUE(isRevealed());

    Enter();
    secret = engine::FindInScenes<SecretPanelController>();
    world.Step();
    EXPECT_TRUE(isRevealed()) << "a scene that holds it again shows it at once";
}

TEST_F(DeveloperPanelTest, WithoutTheBackendGrantsChangeTheLocalDataAndSendNothing) {
    const int before = Zelts();
    panel->AddCurrency(CurrencyType::StandardCurrency, 1000);
    panel->AddCurrency(CurrencyType::StandardCurrency, 0);
    panel->AddCurrency(CurrencyType::StandardCurrency, -50);
    EXPECT_EQ(Zelts(), before + 1000);

    const int exp = GameDataManager::gameData()->playerProgression().playerExp();
    panel->AddExp(500);
    panel->AddExp(-500);
    EXPECT_EQ(GameDataManager::gameData()->playerProgression().playerExp(), exp + 500);

    panel->UnlockAllCharacters();
    for (const auto& [name, character] : engine::kEnumMembers<CharacterId>) {
        EXPECT_TRUE(Local().inventory().ContainsItem(fmt::format("CharacterUnlockItem_{}", name))) << name;
    }
    panel->AddItem("Gear_FalconTalon", ItemType::Equipment, 1);
    const auto gear = Local().inventory().GetItemById("Gear_FalconTalon");
    ASSERT_TRUE(gear);
    const auto* equipment = dynamic_cast<const EquipmentEntry*>(gear->item.get());
    ASSERT_NE(equipment, nullptr);
    EXPECT_EQ(equipment->level, 1);
    world.Run(0.5f);
    EXPECT_TRUE(backend.ReceivedOn("Client/Admin/AddResources").empty());
}

TEST_F(DeveloperPanelTest, ALocalResetForgetsEverySettingAndStartsAgain) {
    engine::settings::SetString("SomeoneElse.Key", "kept by nobody");
    panel->AddCurrency(CurrencyType::StandardCurrency, 1000);
    std::vector<float> progress;
    panel->resetProgressUpdatedEvent.Add([&](float percent) { progress.push_back(percent); });
    panel->Reset();
    world.Run(0.5f);
    EXPECT_THAT(progress, testing::ElementsAre(0.0f, 100.0f));
    EXPECT_FALSE(engine::settings::HasKey("SomeoneElse.Key"));
    EXPECT_EQ(Zelts(), 0);
}

TEST_F(DeveloperPanelTest, WithTheBackendEachGrantIsOneAdministratorCall) {
    SignIn();
    panel->AddCurrency(CurrencyType::PremiumCurrency, 100);
    panel->AddItem("NoSuchItem", ItemType::Material, 3);  // The resource map does not know it.
    panel->AddCurrency(CurrencyType::StandardCurrency, -20);
    StepUntil([&] { return backend.ReceivedOn("Client/Admin/AddResources").size() == 2; });
    world.Run(0.5f);
    // Each runs on its own, so they may arrive in either order.
    std::vector<std::string> bodies;
    for (const auto& call : backend.ReceivedOn("Client/Admin/AddResources")) bodies.push_back(call.body);
    using testing::AllOf, testing::HasSubstr;
    EXPECT_THAT(bodies, testing::UnorderedElementsAre(
                            AllOf(HasSubstr(R"("ResourceId":"GoldZelts")"), HasSubstr(R"("Adjustment":100)")),
                            AllOf(HasSubstr(R"("ResourceId":"Zelts")"), HasSubstr(R"("Adjustment":-20)"))));
}

TEST_F(DeveloperPanelTest, WithTheBackendExperienceIsOneGrantThatTheBackendCarriesOverTheLevels) {
    backend.Serve("Client/Resource/ByType", [](const support::FakeBackend::Received& request) {
        const bool isProgression = engine::Json::Parse(request.body)["Type"].AsString() == "Progression";
        return support::FakeBackend::Reply{200, isProgression ? R"({"Resources":[
            {"ResourceId":"PlayerLevel","Type":"Progression","Quantity":1},
            {"ResourceId":"PlayerExp","Type":"Progression","Quantity":10}]})"
                                                              : R"({"Resources":[]})"};
    });
    SignIn();
    // Enough for two levels: 100 and 150 more.
    panel->AddExp(340);
    StepUntil([&] { return !backend.ReceivedOn("Client/Admin/AddResources").empty(); });
    world.Run(0.5f);
    const auto grants = backend.ReceivedOn("Client/Admin/AddResources");
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_THAT(grants[0].body, testing::AllOf(testing::HasSubstr(R"("ResourceId":"PlayerExp")"),
                                               testing::HasSubstr(R"("Adjustment":340)")));
}

TEST_F(DeveloperPanelTest, ThePreloadingPanelSwitchesTheBackendForTheRun) {
    engine::Node& root = world.Spawn("Menus/PreloadingDeveloperPanel");
    secret = root.Get<SecretPanelController>();
    world.Step();
    Tap(SecretPanelController::kTapsToUnlock, 0.1f);
    ASSERT_TRUE(isRevealed());
    const auto& preloading = *root.Find("Panel")->Get<PreloadingDebugPanelController>();
    EXPECT_EQ(preloading.inputVorqSDKUrl->text(), backend.url());
    EXPECT_FALSE(preloading.toggleProductionUrl->isOn());

    preloading.toggleProductionUrl->setIsOn(true);
    EXPECT_EQ(preloading.inputVorqSDKUrl->text(), "http://127.0.0.1:7780/") << "the shipped production address";
    preloading.SetVorqSDKUrl("https://elsewhere.test/");
    EXPECT_EQ(VorqManager::baseUrl(), "https://elsewhere.test/");
    preloading.ToggleProductionUrl(false);
    EXPECT_EQ(preloading.inputVorqSDKUrl->text(), backend.url());

    preloading.SetDebugLoginId("tester-1");
    EXPECT_EQ(VorqManager::registered()->debugLoginId, "tester-1");
}

TEST_F(DeveloperPanelTest, TheLogViewStartsAFreshPageOnceItIsFull) {
    auto& logger = world.Add<UITextLogger>([](UITextLogger& view) { view.maxLine = 3; });
    logger.text = &logger.node().Add<engine::Text>();
    world.Step();
    for (int line = 1; line <= 4; ++line) engine::log::Info("line {}", line);
    world.Step();
    EXPECT_EQ(logger.text->text(), "line 1\nline 2\nline 3\nline 4\n");
    engine::log::Info("line 5");
    world.Step();
    EXPECT_EQ(logger.text->text(), "line 5\n");
}

TEST(DemoKeyTest, KeyCapsShowDigitsAndSignsAsTheyArePrinted) {
    const struct {
        engine::Key key;
        const char* shown;
    } cases[] = {{engine::Key::Digit7, "7"},
                 {engine::Key::Equals, "="},
                 {engine::Key::Minus, "-"},
                 {engine::Key::Space, "Space"},
                 {engine::Key::Q, "Q"}};
    for (const auto& [key, shown] : cases) EXPECT_EQ(DemoKey::DisplayName(key), shown);
}

TEST(GameSessionInitializerTest, MakesOnlyWhatItIsAskedFor) {
    support::TestWorld world;
    world.Add<GameSessionInitializer>();
    EXPECT_EQ(GameSessionManager::currentSession(), nullptr);

    world.Add<GameSessionInitializer>([](GameSessionInitializer& initializer) {
        initializer.createGameSession = true;
        initializer.gameModeId = "TeamDeathmatch_3v3";
        initializer.sessionPlayers.push_back(
            {.playerId = "7", .playerName = "Ann", .characterId = "Kovi", .teamId = 1});
        initializer.botPlayerCount = 2;
    });
    const GameSession* session = GameSessionManager::currentSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->playerCount(), 3);
}

}  // namespace
}  // namespace kestrelfall
