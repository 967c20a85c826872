/*
 * Opens the result scene on a finished session and follows it from the team's stage through banner
 * and buttons to the reward summary or the statistics. Finish writes the session, its summary and
 * its statistics; Open then loads the scene, so Finish has to come first. WaitForNames lets the
 * opening animation reach the point where the buttons can be clicked. The tests cover rewards
 * settled locally, rewards sent by a backend, an esport match and a match without a result. A
 * separate test at the end runs the level bar alone in a bare world.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "backend/platform/interstitial_ads.h"
#include "backend/sdk/friends.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/entity_definition.h"
#include "content/resources/reward_entry.h"
#include "engine/graphics/camera.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "framework/helpers/ui_text.h"
#include "framework/views/game_scene_manager.h"
#include "match/core/backend_link.h"
#include "match/core/game_scenes.h"
#include "match/results/game_match_reward_notification_listener.h"
#include "match/session/game_session_manager.h"
#include "support/pointers.h"
#include "ui/hud/result/game_result_scene.h"
#include "ui/hud/result/game_result_summary.h"
#include "ui/hud/result/match_statistics_views.h"
#include "ui/menus/entity_preview_panel_controller.h"
#include "ui/menus/kit/reward_list_view.h"
#include "ui/menus/menu_fixture.h"

namespace kestrelfall {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using Term = GameMatchPlayerStatisticTerm;

engine::Node& Shown(std::string_view path) { return support::FindWidget(path); }
// Views are polled before they exist, so a missing widget counts as hidden here, while Shown and
// TextOf let the exception through.
bool IsShown(std::string_view path) {
    try {
        return support::FindWidget(path).activeInHierarchy();
    } catch (const std::invalid_argument&) {
        return false;
    }
}
std::string TextOf(std::string_view path) { return std::string(Shown(path).Get<engine::Text>()->text()); }

/// A finished 3v3 whose local player is "7" in team `localTeam`, with "1042" and a bot beside them.
class ResultSceneTest : public support::MenuTest {
protected:
    GameSession& Finish(GameMatchResultState result, int localTeam = 1, bool isEsport = false,
                        std::string_view localId = "7") {
        PlayerSessionManager::CreatePlayerSession(localId);
        GameSession& session = GameSessionManager::CreateGameSession("TeamDeathmatch_3v3", "", "", true, isEsport);
        // Turns 1 into 2 and 2 into 1.
        const int other = 3 - localTeam;
        const auto human = GameSessionPlayerType::Human;
        const auto bot = GameSessionPlayerType::Bot;
        // The two sides are mixed in the order of joining, so a list that merely keeps this order
        // does not come out grouped by side.
        session.AddPlayer(
            {.playerId = "7", .playerName = "Ada", .characterId = "Tovo", .teamId = localTeam, .playerType = human});
        session.AddPlayer(
            {.playerId = "Bot_1", .playerName = "Rook", .characterId = "Gorm", .teamId = other, .playerType = bot});
        session.AddPlayer({.playerId = "1042",
                           .playerName = "Bea",
                           .characterId = "Serel",
                           .teamId = localTeam,
                           .playerType = human});
        session.AddPlayer(
            {.playerId = "Bot_2", .playerName = "Wren", .characterId = "Jaro", .teamId = localTeam, .playerType = bot});
        session.AddPlayer(
            {.playerId = "Bot_3", .playerName = "Finch", .characterId = "Kovi", .teamId = other, .playerType = bot});
        // These amounts are what the local settlement pays out; the backend test expects different
        // ones, to tell the two sources apart.
        GameSessionPlayerResultSummary summary{.resultState = result};
        summary.rewards = {std::make_shared<RewardEntry_Currency>(CurrencyType::StandardCurrency, 200),
                           std::make_shared<RewardEntry>(RewardType::PlayerExp, 150)};
        session.SetPlayerResultSummary(summary);
        auto statistics = std::make_shared<GameMatchStatistics>();
        statistics->matchDuration = 125.0f;
        // Team 1 has 4 points and team 2 has 9, and the summary must show them as own and
        // opponent.
        statistics->orderedTeamPointList = {4, 9};
        // Ghost has statistics but no seat in the session, and Bot_2 has a seat but no statistics,
        // so the grid has to match the two lists by id.
        for (const char* id : {"7", "Bot_1", "1042", "Ghost", "Bot_3"}) {
            // The terms are neither in the order of the grid's headings nor complete, so a cell
            // filled by position would show the wrong value.
            statistics->playerStatisticsList.push_back(
                {id, {{Term::Deaths, 2}, {Term::ContributionTime, 30}, {Term::Defeats, 5}}});
        }
        session.SetGameMatchStatistics(statistics);
        return session;
    }

    void Open() {
        GameDataManager::Save();
        world.LoadScene(GameScenes::GameClient_GameResult);
        world.Step();
    }

    /// Waits for the team, its names and the buttons.
    void WaitForNames() {
        // The names are the last thing awaited by condition; the short run after them gives the
        // buttons time to appear.
        ASSERT_TRUE(world.RunUntil([] { return IsShown("Names/View"); }, 4.0f));
        world.Run(0.4f);
    }

    // In the order of the list's items, which need not be their order on the screen.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& item : main()->playerInfoListView->listItems()) {
            names.push_back(static_cast<PlayerInfoListItem&>(*item).playerInfo().displayName);
        }
        return names;
    }

    /// The characters of the stage's figures and of the name tags, in the order in which the camera sees them.
    static std::vector<std::string> FiguresFromTheLeft() {
        // Figures stand in the world and tags on the canvas, so both are reduced to a horizontal
        // screen position before their orders are compared.
        const engine::Camera& camera = *engine::Camera::main();
        std::vector<std::pair<float, std::string>> figures;
        for (const auto& preview : engine::FindInScenes<GameResultPlayersViewController>()->characterPreviewers()) {
            figures.emplace_back(camera.WorldToScreenPoint(preview->node().position()).x,
                                 preview->entityDefinition()->entityId);
        }
        return FromTheLeft(std::move(figures));
    }
    static std::vector<std::string> NameTagsFromTheLeft() {
        std::vector<std::pair<float, std::string>> tags;
        for (const auto& item : main()->playerInfoListView->listItems()) {
            tags.emplace_back(support::ScreenPoint(item->node()).x,
                              static_cast<PlayerInfoListItem&>(*item).playerInfo().characterId);
        }
        return FromTheLeft(std::move(tags));
    }
    // Pairs sort by position first, and equal positions fall back to the character's id, which
    // keeps the result stable from run to run.
    static std::vector<std::string> FromTheLeft(std::vector<std::pair<float, std::string>> placed) {
        std::ranges::sort(placed);
        std::vector<std::string> characters;
        for (auto& [x, character] : placed) characters.push_back(std::move(character));
        return characters;
    }

    // Null while no such view is in a loaded scene, so tests use it only after Open.
    static GameResultMainViewController* main() { return engine::FindInScenes<GameResultMainViewController>(); }
    static GameResultSummaryViewController* summary() {
        return engine::FindInScenes<GameResultSummaryViewController>();
    }
    static std::vector<int> RewardQuantities() {
        std::vector<int> quantities;
        for (const auto& item : engine::FindInScenes<RewardSummaryPanelController>()->rewardListView->listItems()) {
            quantities.push_back(static_cast<RewardListItem&>(*item).rewardEntry()->quantity);
        }
        return quantities;
    }
};

TEST_F(ResultSceneTest, AWonMatchShowsTheTeamWithTheLocalPlayerInTheMiddleAndSettlesTheRewardsLocally) {
    // The balance and experience are noted before the scene opens, because the scene itself pays
    // the rewards out.
    const int zelts = SavedData().playerResources().currencies().GetCurrency(CurrencyType::StandardCurrency).value();
    const LevelProgressionInfo before = SavedData().playerProgression().GetLevelProgressionInfo();
    Finish(GameMatchResultState::Win);
    Open();
    WaitForNames();

    // The local player joined first but is listed second, between the two teammates.
    EXPECT_THAT(Names(), ElementsAre("Bea", "Ada", "Wren"));
    EXPECT_THAT(Friend::recentPlayerIds(), ElementsAre(1042)) << "bots are no recent players";
    const auto& previews = engine::FindInScenes<GameResultPlayersViewController>()->characterPreviewers();
    ASSERT_EQ(previews.size(), 3u);
    // Jaro is Wren's character, and Wren is last in the list: the figures are made in the reverse
    // order of the names.
    EXPECT_EQ(previews[0]->entityDefinition()->entityId, "Jaro") << "made from the last entry";
    EXPECT_LT(previews[0]->node().localPosition().x, previews[2]->node().localPosition().x);
    // The outer two stand about equally far from the middle, on opposite sides.
    EXPECT_NEAR(previews[0]->node().localPosition().x, -previews[2]->node().localPosition().x, 0.3f);
    EXPECT_THAT(NameTagsFromTheLeft(), ElementsAreArray(FiguresFromTheLeft())) << "each name under its own figure";
    EXPECT_TRUE(IsShown("Banners/Win/View"));
    EXPECT_FALSE(IsShown("Banners/Lose/View"));
    EXPECT_TRUE(IsShown("Buttons/Proceed"));
    EXPECT_FALSE(IsShown("Buttons/Exit"));

    support::Click(world, "Buttons/Proceed");
    ASSERT_TRUE(world.RunUntil([] { return IsShown("Rewards/View"); }, 4.0f));
    // Leaves time for the settlement to succeed and for the counters and the bar to reach their
    // final values.
    world.Run(2.0f);
    EXPECT_EQ(StateOf(*summary()->stateController), "Successful");
    EXPECT_EQ(TextOf("TitleSpot/Title_Win"), "VICTORY");
    EXPECT_EQ(TextOf("View/Own"), "4");
    EXPECT_EQ(TextOf("View/Opponent"), "9");
    // The 125 seconds of the match are 2 minutes and 5 seconds.
    EXPECT_EQ(TextOf("View/Duration"), "02:05");
    EXPECT_THAT(RewardQuantities(), ElementsAre(200, 150));
    const auto* bar = engine::FindInScenes<GameResultLevelProgressPanelController>();
    EXPECT_EQ(bar->expGained(), 150);
    EXPECT_EQ(TextOf("Level/View/Gained"), "+150 XP");

    // Reading the data back shows that the rewards were stored and not just added in memory.
    GameDataManager::Load();
    EXPECT_EQ(
        GameDataManager::gameData()->playerResources().currencies().GetCurrency(CurrencyType::StandardCurrency).value(),
        zelts + 200);
    EXPECT_EQ(GameDataManager::gameData()->playerProgression().playerExp(), before.exp() + 150);

    support::Click(world, "Summary/View/Continue");
    InterstitialAdCard* advert = nullptr;
    // The condition also keeps the advert it finds, for use after the wait.
    ASSERT_TRUE(world.RunUntil([&] { return (advert = engine::FindInScenes<InterstitialAdCard>()) != nullptr; }))
        << "the first result scene of a run leaves through an advert";
    // The scene may change only after the advert has been closed.
    EXPECT_EQ(GameSceneManager::GetCurrentSceneName(), GameScenes::GameClient_GameResult);
    // The close delay is waited out first, with a little to spare, before the advert is asked to
    // close.
    world.Run(advert->closeDelay + 0.2f);
    advert->Close();
    ASSERT_TRUE(
        world.RunUntil([] { return GameSceneManager::GetCurrentSceneName() != GameScenes::GameClient_GameResult; }));
    EXPECT_EQ(GameSceneManager::GetCurrentSceneName(), engine::scenes::NameAt(GameScenes::DefaultStartSceneIndex()));
}

TEST_F(ResultSceneTest, EachResultHasItsBannerAndAMatchWithoutOneCanOnlyBeLeft) {
    const struct {
        GameMatchResultState result;
        const char* banner;  ///< Null for none.
    } cases[] = {{GameMatchResultState::Lose, "Banners/Lose/View"},
                 {GameMatchResultState::Draw, "Banners/Draw/View"},
                 {GameMatchResultState::Undefined, nullptr}};
    // Each case starts in a fresh world. The one without a result is last, since the checks after
    // the loop go on with its scene.
    for (const auto& each : cases) {
        SCOPED_TRACE(engine::EnumName(each.result));
        world.Restart(PointedAt(backend.url()));
        Finish(each.result);
        Open();
        world.Run(1.6f);
        for (const char* banner : {"Banners/Win/View", "Banners/Lose/View", "Banners/Draw/View"}) {
            // The null check comes first because a string view must not be built from a null
            // pointer; for the case without a banner all three have to stay hidden.
            EXPECT_EQ(IsShown(banner), each.banner && std::string_view(banner) == each.banner) << banner;
        }
        if (!each.banner) continue;
        EXPECT_THAT(Names(), ElementsAre("Bea", "Ada", "Wren"));
        EXPECT_TRUE(IsShown("Buttons/Proceed"));
    }
    // With no result, the team still stands but the banner never comes; the main view's own rule for the buttons:
    main()->gameResultStateViewLookup[GameMatchResultState::Undefined] =
        main()->gameResultStateViewLookup[GameMatchResultState::Lose];
    // Undefined now leads to the view of a defeat, so the call has a banner to show and the choice
    // of buttons can be seen: only leaving is offered, as there is no result to proceed to.
    main()->ShowResultStateView();
    world.Run(0.6f);
    EXPECT_FALSE(IsShown("Buttons/Proceed"));
    EXPECT_TRUE(IsShown("Buttons/Exit"));
}

TEST_F(ResultSceneTest, AnEsportMatchShowsEveryonesStatisticsOwnSideFirstWithoutSettling) {
    // The local team is 2 this time, so listing the teams by number would put the wrong side
    // first.
    Finish(GameMatchResultState::Lose, 2, true);
    Open();
    WaitForNames();
    support::Click(world, "Buttons/Proceed");
    ASSERT_TRUE(world.RunUntil([] { return IsShown("Statistics/View"); }, 4.0f));
    // No transaction was ever made, so an esport match pays nothing here.
    EXPECT_EQ(summary()->transaction_ProcessResultSummary(), nullptr);

    const auto& rows = engine::FindInScenes<MatchStatisticsGridView>()->listItems();
    std::vector<std::string> names;
    std::vector<bool> marked;
    for (const auto& item : rows) {
        auto& row = static_cast<MatchStatisticsGridRow_PlayerStat&>(*item);
        names.emplace_back(row.playerCell->textPlayerName->text());
        marked.push_back(row.currentPlayerIndicator->activeSelf());
    }
    // The statistics come as Ada, Rook, Bea, Ghost, Finch. Grouping by side keeps that order
    // within each side, and Wren has no row for want of statistics.
    EXPECT_THAT(names, ElementsAre("Ada", "Bea", "Rook", "Finch")) << "own side first, the stranger left out";
    EXPECT_THAT(marked, ElementsAre(true, false, false, false));
    // Each value under its own heading, whatever the order and the terms that the match measured.
    const auto& cells = static_cast<MatchStatisticsGridRow_PlayerStat&>(*rows[0]).statCells;
    std::vector<std::string> headings, values;
    // Headings and cells are read by the same column number, so the two lists below line up: 5
    // defeats, 2 deaths and 30 seconds of capture time, with dashes between and after.
    for (int column = 0; column < 5; ++column) {
        headings.push_back(TextOf("Header/H" + std::to_string(column)));
        values.push_back(cells[column]->textValue->text());
    }
    EXPECT_THAT(headings, ElementsAre("Defeats", "Deaths", "Zone Defeats", "Capture Time", "Damage"));
    EXPECT_THAT(values, ElementsAre("5", "2", "-", "0:30", "-")) << "a term not measured keeps the template's dash";
}

TEST_F(ResultSceneTest, WithABackendTheRewardsAreThoseOfTheFirstReplyAndThoseThatComeLater) {
    // A small backend that knows every resource and turns Exp into experience and anything else
    // into currency. The test raises its events by hand, which fixes the moment of each reply.
    struct Backend : MatchBackend {
        bool IsInEsportLobby() const override { return false; }
        bool IsKnownResource(const std::string&) const override { return true; }
        std::shared_ptr<RewardEntry> ConvertToReward(const std::string& id, int adjustment) const override {
            if (id == "Exp") return std::make_shared<RewardEntry>(RewardType::PlayerExp, adjustment);
            return std::make_shared<RewardEntry_Currency>(CurrencyType::StandardCurrency, adjustment);
        }
    } matchBackend;
    Enter();
    SignIn();
    MatchBackend::Install(matchBackend);
    Finish(GameMatchResultState::Win);
    // Listening starts before the scene opens and before the first event, so no reply can arrive
    // unheard.
    GameMatchRewardNotificationListener::StartListen();
    Open();
    WaitForNames();
    support::Click(world, "Buttons/Proceed");
    world.Run(1.0f);
    // A full second without a reply must not make the summary fall back to the session's own
    // rewards.
    EXPECT_EQ(StateOf(*summary()->stateController), "Processing") << "no reply yet";
    EXPECT_FALSE(IsShown("Rewards/View"));

    // Each reply is a notification followed by the resource it brings; the first one completes the
    // summary.
    matchBackend.NotificationReceivedEvent.Raise();
    matchBackend.ResourceUpdatedEvent.Raise("Zelts", 120);
    ASSERT_TRUE(world.RunUntil([] { return IsShown("Rewards/View"); }, 4.0f));
    EXPECT_EQ(StateOf(*summary()->stateController), "Successful");
    // Only the 120 from the backend counts; the 200 and 150 in the session's summary do not
    // appear.
    EXPECT_THAT(RewardQuantities(), ElementsAre(120));

    matchBackend.NotificationReceivedEvent.Raise();
    matchBackend.ResourceUpdatedEvent.Raise("Exp", 80);
    world.Run(0.6f);
    // A late reward is added behind those already listed, and the list is not started anew.
    EXPECT_THAT(RewardQuantities(), ElementsAre(120, 80));
}

TEST(LevelProgressTest, TheBarFillsToTheEndOfTheLevelThenAgainFromTheNewOne) {
    support::TestWorld world;
    auto& bar = world.Add<GameResultLevelProgressPanelController>();
    // The formatted text sits on the same node as the plain text, which is why each one is made
    // through the node of a new text.
    bar.textLevel = world.Add<engine::Text>().node().Add<UIFormattedText>();
    bar.textExpGained = world.Add<engine::Text>().node().Add<UIFormattedText>();
    bar.textExpFraction = world.Add<engine::Text>().node().Add<UIFormattedText>();
    bar.textExpFraction->format = "{0}/{1}";
    bar.expProgressBar = world.Add<engine::Slider>();
    int levelUps = 0;
    bar.levelUpEvent.Add(&bar, [&] { ++levelUps; });

    // In each progression the first number is the level, the second the experience and the last
    // the figure shown after the slash. On the level-up, 80 of 100 grows to 100, where level 4
    // begins, and then to 120 of 160. At the top level 5200 exceeds 5000 without another level-up.
    const struct {
        const char* name;
        LevelProgressionInfo current, final;
        std::vector<std::string> fractions;  ///< Seen at frame ends, in order: the full bar and the level-up share one.
        int levelUps;
    } cases[] = {
        {"LevelUp", {3, 80, 50, 100}, {4, 120, 100, 160}, {"80/100", "100/160", "120/160"}, 1},
        {"Within", {3, 60, 50, 100}, {3, 90, 50, 100}, {"60/100", "90/100"}, 0},
        {"AtTheTop", {20, 5000, 4000, 5000}, {20, 5200, 4000, 5000}, {"5000/5000", "5200/5000"}, 0},
        {"Nothing", {3, 60, 50, 100}, {3, 60, 50, 100}, {"60/100"}, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // One bar and one counter serve all cases, so the count starts again for each.
        levelUps = 0;
        bar.LoadContent(each.current, each.final);
        // Without a gain the text for it is hidden, as in the last case.
        EXPECT_EQ(bar.textExpGained->node().activeSelf(), each.final.exp() > each.current.exp());
        // The opening fraction is taken before playing starts, so the list is never empty when its
        // last entry is compared below.
        std::vector<std::string> seen{std::string(bar.textExpFraction->text())};
        bar.StartPlayingExpProgress();
        // At least one frame runs even if there is nothing to play, and the limit of 600 keeps a
        // bar that never stops from hanging the test.
        for (int frame = 0; frame < 600 && (frame == 0 || bar.isPlayingExpProgress()); ++frame) {
            world.Step();
            const std::string now(bar.textExpFraction->text());
            // The values between the milestones depend on frame times and are dropped. A milestone
            // that is missed or comes out of order still makes the list differ from the expected
            // one.
            const bool isKept = std::ranges::find(each.fractions, now) != each.fractions.end();
            if (isKept && now != seen.back()) seen.push_back(now);
        }
        EXPECT_FALSE(bar.isPlayingExpProgress());
        EXPECT_EQ(seen, each.fractions);
        EXPECT_EQ(levelUps, each.levelUps);
        EXPECT_EQ(bar.textLevel->text(), std::to_string(each.final.level()));
    }
}

}  // namespace
}  // namespace kestrelfall
