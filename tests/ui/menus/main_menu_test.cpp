/*
 * Plays through the main menu with clicks, key taps and drags, and checks what the labels, the
 * character preview and the current screen show. Tests that open the menu edit the saved player
 * data first; Enter then stores it and loads the scene, so the order SavedData, edits, Enter
 * matters. Later changes go through the live data or the view manager, and the world has to step
 * before the widgets show them. The last test skips the scene and spawns its panel from inline
 * JSON.
 */
#include "content/playerdata/game_data_manager.h"
#include "content/resources/entity_definition.h"
#include "engine/input/keys.h"
#include "engine/widgets/text.h"
#include "framework/views/view_navigation.h"
#include "support/pointers.h"
#include "ui/menus/entity_preview_panel_controller.h"
#include "ui/menus/home_panels.h"
#include "ui/menus/player_info_panels.h"

namespace kestrelfall {
namespace {

using namespace engine;
using support::FindWidget;
using testing::ElementsAre;
using testing::HasSubstr;

// TextAt and Preview look their object up again on each call, so no pointer is kept across a
// change of screen. Both dereference what they find, so call them only once the scene is loaded.
class MainMenuTest : public support::WorldTest {
protected:
    /// What a returning player has saved, before the menu opens.
    static GameData& SavedData() {
        GameDataManager::Load();
        return *GameDataManager::gameData();
    }

    // Stores the edits made through SavedData before the scene loads, because the menu is to open
    // with them. The 0.6 seconds give its opening time to end before a test looks or clicks.
    void Enter() {
        GameDataManager::Save();
        world.LoadScene("GameClient_MainMenu");
        world.Run(0.6f);
    }

    static std::string TextAt(std::string_view path) { return FindWidget(path).Get<Text>()->text(); }
    static EntityPreviewPanelController& Preview() { return *FindInScenes<EntityPreviewPanelController>(); }
    static UIViewController* CurrentScreen() { return UIViewManager::instance()->GetCurrentView(); }
};

TEST_F(MainMenuTest, HomeShowsThePlayerTheirMoneyAndTheSelectedCharacterAndFollowsChanges) {
    GameData& saved = SavedData();
    saved.playerProfile().SetPlayerName("Wren");
    saved.charactersData().SetPlayerCharacter("Kovi");
    // Seven points past the threshold of level 3 must still read as level 3, so the label cannot
    // depend on an exact match with the curve.
    saved.playerProgression().SetExp(PlayerProgressionResources::levelCurve().GetExpToLevel(3) + 7);
    saved.playerResources().currencies().AddCurrency(CurrencyType::StandardCurrency, 1250);
    Enter();

    EXPECT_EQ(CurrentScreen()->node().name, "Home");
    EXPECT_EQ(TextAt("Card/Name"), "Wren");
    EXPECT_EQ(TextAt("Card/Level"), "LV 3");
    EXPECT_EQ(TextAt("Zelts/Amount"), "1250");
    EXPECT_EQ(TextAt("GoldZelts/Amount"), "0");
    EXPECT_TRUE(FindWidget("Rewards/Badge").activeSelf()) << "a level reward waits";
    ASSERT_TRUE(Preview().entityDefinition());
    EXPECT_EQ(Preview().entityDefinition()->entityId, "Kovi");
    EXPECT_TRUE(Preview().entityModelObject()->IsInside(*FindInScenes<ObjectRenderSpace>()->cubicles()[0]->container));

    // Fetched again instead of reusing the earlier reference, so the test does not depend on that
    // object outliving the scene load. One step is enough for the changes to show, even for a
    // level that falls from 3 to 1.
    GameData& live = *GameDataManager::gameData();
    live.playerResources().currencies().AddCurrency(CurrencyType::PremiumCurrency, 40);
    live.playerProfile().SetPlayerName("Wren the Bold");
    live.playerProgression().SetExp(0);
    world.Step();
    EXPECT_EQ(TextAt("GoldZelts/Amount"), "40");
    EXPECT_EQ(TextAt("Card/Name"), "Wren the Bold");
    EXPECT_EQ(TextAt("Card/Level"), "LV 1");
}

TEST_F(MainMenuTest, ADragAcrossTheStageTurnsTheCharacterAndItEasesAfterTheFinger) {
    SavedData();
    Enter();
    const auto yaw = [] { return ToEuler(Preview().renderCubicle()->container->localRotation()).y; };
    support::Drag(world, FindWidget("Home/View/Stage"), {100.0f, 0.0f});
    const auto& rotator = *FindInScenes<UIPreviewObjectRotator>();
    // A drag of 100 sets the target to 100 times the multiplier at once. The container's own yaw
    // lags by more than 1 right after the drag and must be within 0.5 of the target a second
    // later.
    EXPECT_NEAR(rotator.targetAngle(), 100.0f * rotator.dragMultiplier, 0.5f);
    EXPECT_LT(yaw(), rotator.targetAngle() - 1.0f) << "it follows smoothly";
    world.Run(1.0f);
    EXPECT_NEAR(yaw(), rotator.targetAngle(), 0.5f);
    EXPECT_EQ(CurrentScreen()->node().name, "Home") << "a drag is no click";
}

TEST_F(MainMenuTest, ACharacterThatTheContentLacksShowsTheFirstOneWithOneLineInTheLog) {
    SavedData().charactersData().SetPlayerCharacter("Nobody");
    Enter();
    EXPECT_EQ(Preview().entityDefinition()->entityId, "Tovo");
    // ElementsAre with one matcher also fails on a second warning, so the fallback may log just
    // once.
    EXPECT_THAT(world.log.TakeWarnings(), ElementsAre(HasSubstr("\"Nobody\"")));
}

TEST_F(MainMenuTest, WaysToScreensThatAreNotThereLeaveHomeStandingAndSaySo) {
    SavedData();
    Enter();
    for (const char* way : {"Nowhere", "Shops"}) {
        SCOPED_TRACE(way);
        UIViewManager::instance()->SwitchView(way);
        world.Run(0.3f);
        EXPECT_EQ(CurrentScreen()->node().name, "Home");
        EXPECT_EQ(CurrentScreen()->viewState(), ViewState::Ready);
        // One warning per round is expected, which works because TakeWarnings empties the log;
        // otherwise the second round would find two.
        EXPECT_THAT(world.log.TakeWarnings(), ElementsAre(HasSubstr("no screen")));
    }
    // Home is the first screen, so there is nothing to go back to and Escape must leave it Ready.
    support::TapKey(world, Key::Escape);
    EXPECT_EQ(CurrentScreen()->viewState(), ViewState::Ready);
}

TEST_F(MainMenuTest, TheCardLeadsToTheProfileAndBackButtonEscapeAndQuickPressesLeadHome) {
    GameData& saved = SavedData();
    // Two wins in three matches give 66.67 percent, which the screen rounds to 67; the total of 3
    // is the sum of both counts.
    saved.playerStatistics().gameMatchRecord().SetMatchCount(2, GameMatchResultState::Win);
    saved.playerStatistics().gameMatchRecord().SetMatchCount(1, GameMatchResultState::Lose);
    Enter();
    support::Click(world, "Card");
    world.Run(0.5f);
    ASSERT_EQ(CurrentScreen()->node().name, "Profile");
    EXPECT_EQ(Preview().entityModelObject(), nullptr) << "home's character leaves with it";
    EXPECT_EQ(TextAt("Matches/Value"), "3");
    EXPECT_EQ(TextAt("WinRate/Value"), "67%");

    const std::function<void()> ways[] = {
        [&] { support::Click(world, "Profile/View/Back"); },
        [&] { support::TapKey(world, Key::Escape); },
    };
    // Each way starts on the profile, so a round ends by opening it again through the card. The
    // empty previous view shows that going back unwinds the history instead of putting home on top
    // of the profile.
    for (const auto& goBack : ways) {
        goBack();
        goBack();  // While the screens slide, a second press changes nothing.
        world.Run(0.5f);
        EXPECT_EQ(CurrentScreen()->node().name, "Home");
        EXPECT_EQ(UIViewManager::instance()->GetPreviousView(), nullptr);
        EXPECT_EQ(Preview().entityDefinition()->entityId, "Tovo");
        support::Click(world, "Card");
        world.Run(0.5f);
        ASSERT_EQ(CurrentScreen()->node().name, "Profile");
    }
}

TEST_F(MainMenuTest, StatisticsReadAsAPlayerWouldSayThemAndABadgeCallsBackOnlyOnAChange) {
    auto& statistics = *world
                            .Spawn(R"({"PlayerStatisticsPanelController": {
        "textTotalMatchCount": "Count", "textWinRatePercent": "Rate", "textTotalPlayTime": "Time",
        "winRatePercentStringFormat": "{0}% won", "undefinedWinRateString": "No matches yet"},
        "children": {"Count": {"Text": {}}, "Rate": {"Text": {}}, "Time": {"Text": {}}}})")
                            .Get<PlayerStatisticsPanelController>();
    // Zero matches show the undefined text even though a rate of 0 is given. 90061 seconds are 25
    // hours, 1 minute and 1 second, so hours run past 24 instead of turning into days. 59.9
    // seconds are cut to 59, and 62.5 goes to the even 62 while 66.67 goes up to 67.
    const struct {
        int matches;
        float rate, seconds;
        const char *count, *rateText, *time;
    } cases[] = {
        {0, 0.0f, 0.0f, "0", "No matches yet", "0:00:00"},
        {3, 66.67f, 90061.0f, "3", "67% won", "25:01:01"},
        {4, 62.5f, 59.9f, "4", "62% won", "0:00:59"},
    };
    const auto text = [&](const char* child) { return statistics.node().Find(child)->Get<Text>()->text(); };
    for (const auto& [matches, rate, seconds, count, rateText, time] : cases) {
        SCOPED_TRACE(count);
        statistics.SetContent(matches, rate, seconds);
        EXPECT_EQ(text("Count"), count);
        EXPECT_EQ(text("Rate"), rateText);
        EXPECT_EQ(text("Time"), time);
    }

    auto& badge = world.Add<NotificationBadge>();
    int calls = 0;
    badge.notificationOnEvent.Add([&] { ++calls; });
    badge.setIsOn(true);
    // The second call sets the value the badge already has, so the count must stay at 1.
    badge.setIsOn(true);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace kestrelfall
