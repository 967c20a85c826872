/*
 * Plays a deathmatch to its end once for each row of a table and records which result panels open
 * and where the game goes afterwards. A row picks the local player, the winning team and how the
 * match ends, together with the panel and scene expected from that. The exit delay is shortened so
 * that a whole ending fits into the 3.5 seconds of the run.
 */
#include "framework/views/game_scene_manager.h"
#include "match/core/game_scenes.h"
#include "support/pointers.h"
#include "ui/hud/hud_test.h"
#include "ui/hud/result/game_state_panel_manager.h"

namespace kestrelfall {
namespace {

struct Ending {
    const char* name;
    const char* localPlayerId;
    // Zero leaves the score level for a draw. Kovi sits in team 2, so 2 is a win for him and 1 a
    // loss.
    int winner;
    std::string_view panel;  ///< Empty for none.
    std::string_view scene;  ///< Empty to stay.
    bool isOnlineHost = false;
    bool losesResult = false;
};

class MatchEndTest : public HudTest, public testing::WithParamInterface<Ending> {};

TEST_P(MatchEndTest, ShowsTheResultAfterTheFinishAndThenLeaves) {
    const Ending& ending = GetParam();
    Play(kDeathmatch, ending.localPlayerId);
    panels().Get<GameStatePanelManager>()->exitDelayOnGameFinished = 0.5f;
    if (ending.winner != 0) scores().SetTeamScore(ending.winner, 1);
    mode().isOfflineMode = !ending.isOnlineHost;
    // Switching the state directly goes around FinishGame, which is how a match ends up finished
    // without a result.
    if (ending.losesResult) {
        mode().TrySwitchGameState(GameState::Finished);
    } else {
        mode().FinishGame();
    }

    std::vector<std::string_view> seen;
    // The match is tested first because the panels are reached through it, and its disappearance
    // is what counts as leaving. A panel that stays open is noted once. Two open together would be
    // noted in turn on every check, so the comparison below also fails if one does not replace the
    // other.
    const bool hasLeft = world.RunUntil(
        [&] {
            if (!match) return true;
            for (const std::string_view panel : {"Finished", "Win", "Lose", "Draw"}) {
                if (!IsShown(panel) || (!seen.empty() && seen.back() == panel)) continue;
                seen.push_back(panel);
            }
            return false;
        },
        3.5f);

    std::vector<std::string_view> expected{"Finished"};
    if (!ending.panel.empty()) expected.push_back(ending.panel);
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(hasLeft, !ending.scene.empty());
    if (hasLeft) EXPECT_EQ(GameSceneManager::GetCurrentSceneName(), ending.scene);
}

constexpr std::string_view kResultScene = GameScenes::GameClient_GameResult;

INSTANTIATE_TEST_SUITE_P(
    , MatchEndTest,
    testing::Values(Ending{"Win", "Kovi", 2, "Win", kResultScene}, Ending{"Lose", "Kovi", 1, "Lose", kResultScene},
                    Ending{"Draw", "Kovi", 0, "Draw", kResultScene}, Ending{"Observer", "Guest", 1, "", kResultScene},
                    // No menu came before this match, so it leaves for the client's first scene.
                    Ending{"NoResult", "Kovi", 1, "", GameScenes::GameClient_Preloading, false, true},
                    Ending{"OnlineHost", "Kovi", 2, "Win", "", true}),
    [](const auto& each) { return each.param.name; });

}  // namespace
}  // namespace kestrelfall
