#include "match/core/game_core.h"
#include "match/results/game_match_result.h"
#include "match/roster/game_players_manager.h"
#include "ui/frontend/devtools/debug_tools.h"
#include "ui/hud/hud_test.h"

namespace kestrelfall {
namespace {

using InGameDebugPanelTest = HudTest;

TEST_F(InGameDebugPanelTest, TheDrawButtonGivesEveryPlayerADrawWhateverTheScore) {
    Play(kDeathmatch);
    scores().SetTeamScore(1, 5);
    auto& panel = world.Add<InGameDebugPanelController>();
    panel.FinishGame_Draw();

    ASSERT_TRUE(mode().matchResult());
    const std::vector<GameMatchPlayerResult>& results = mode().matchResult()->playerResultList;
    EXPECT_EQ(results.size(), GameCore::PlayersManager()->GetAllCharacters().size());
    ASSERT_FALSE(results.empty());
    for (const GameMatchPlayerResult& result : results) EXPECT_EQ(result.resultState, GameMatchResultState::Draw);
    EXPECT_EQ(mode().gameState(), GameState::Finished);
}

}  // namespace
}  // namespace kestrelfall
