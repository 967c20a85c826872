/*
 * Drives the developer's panel inside a running match and reads the outcome from the game mode.
 * Two tests add the panel's controller directly and call its finish methods, one as the owner of
 * the match and one without that right. The third goes through the real widgets, in a world
 * started with the developer switch and in one without it. All of them build on Play, which leaves
 * the match in progress.
 */
#include "engine/input/devices.h"
#include "framework/helpers/diagnostics.h"
#include "match/core/game_core.h"
#include "match/results/game_match_result.h"
#include "match/roster/game_players_manager.h"
#include "support/pointers.h"
#include "ui/frontend/devtools/debug_tools.h"
#include "ui/hud/hud_test.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {
namespace {

using InGameDebugPanelTest = HudTest;

TEST_F(InGameDebugPanelTest, TheDrawButtonGivesEveryPlayerADrawWhateverTheScore) {
    Play(kDeathmatch);
    // Team 1 leads 5 to 0, so a result worked out from the score would not be a draw.
    scores().SetTeamScore(1, 5);
    auto& panel = world.Add<InGameDebugPanelController>();
    panel.FinishGame_Draw();

    ASSERT_TRUE(mode().matchResult());
    const std::vector<GameMatchPlayerResult>& results = mode().matchResult()->playerResultList;
    EXPECT_EQ(results.size(), GameCore::PlayersManager()->GetAllCharacters().size());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(results.empty());
    for (const GameMatchPlayerResult& result : results) EXPECT_EQ(result.resultState, GameMatchResultState::Draw);
    EXPECT_EQ(mode().gameState(), GameState::Finished);
}

TEST_F(InGameDebugPanelTest, OnlyAGameStartedWithTheSwitchShowsThePanelWhoseButtonsEndTheMatch) {
    // The order matters: the developer's world comes last and is the one that the rest of the test
    // uses.
    for (const bool isDeveloper : {false, true}) {
        SCOPED_TRACE(isDeveloper);
        world.Restart({.isDeveloper = isDeveloper});
        Play(kZones);
        // The lookup throws when no such widget exists, and that counts as not shown just like an
        // inactive one.
        const bool isShown = [] {
            try {
                return support::FindWidget("Developer/Open").activeInHierarchy();
            } catch (const std::invalid_argument&) {
                return false;
            }
        }();
        EXPECT_EQ(isShown, isDeveloper);
    }
    // The keys that play light up while they are held.
    engine::Node& space = support::FindWidget("Developer/Keys/Space");
    EXPECT_EQ(space.Find("Up/Label")->Get<engine::Text>()->text(), "Space");
    // The key stays down across the step, because the panel's picture of it is only checked after
    // a frame has run.
    engine::devices::PressKey(engine::Key::Space);
    world.Step();
    EXPECT_TRUE(space.Find("Down")->activeSelf());
    engine::devices::ReleaseKey(engine::Key::Space);
    world.Step();
    EXPECT_FALSE(space.Find("Down")->activeSelf());

    support::Click(world, "Developer/Open");
    EXPECT_EQ(engine::FindInScenes<FPSDisplay>(), nullptr);
    support::Click(world, "Developer/Panel/FrameRate");
    EXPECT_NE(engine::FindInScenes<FPSDisplay>(), nullptr) << "the frame rate shows";
    support::Click(world, "Developer/Panel/Win");
    ASSERT_EQ(mode().gameState(), GameState::Finished);
    // Both teams win here, unlike in a match decided by score.
    for (const GameMatchPlayerResult& result : mode().matchResult()->playerResultList) {
        EXPECT_EQ(result.resultState, GameMatchResultState::Win) << result.playerId;
    }
}

TEST_F(InGameDebugPanelTest, AClientThatDoesNotRunTheMatchCannotEndIt) {
    Play(kDeathmatch);
    mode().isOwner = false;  // As on a client of a server.
    // The refusal must leave two traces: the match goes on without a result, and a message tells
    // the player why.
    world.Add<InGameDebugPanelController>().FinishGame_Win();
    EXPECT_EQ(mode().gameState(), GameState::InProgress);
    EXPECT_EQ(mode().matchResult(), nullptr);
    const MessageBox_Notification* box = MessageBox_Notification::instance();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->content(), "Only the server of this match can end it.");
}

}  // namespace
}  // namespace kestrelfall
