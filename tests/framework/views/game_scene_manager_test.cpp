/*
 * Requests scene changes through static calls and checks the active scene, the history and the
 * moment a transition ends. Two scenes are enough: both contain a manager, so each load also
 * brings in a duplicate that has to give way to the one that stays.
 */
#include "framework/views/game_scene_manager.h"

#include "engine/scene/scenes.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

class GameSceneManagerTest : public support::WorldTest {
protected:
    // Takes the manager's node as JSON text. B uses A as its template and so contains the same
    // manager.
    void Begin(const std::string& manager) {
        world.AddFile("scenes/A.json", R"({"children": {"Scenes": )" + manager + "}}");
        world.AddFile("scenes/B.json", R"({"template": "A"})");
        world.LoadScene("A");
    }

    void Settle() {
        ASSERT_TRUE(world.RunUntil([] { return !GameSceneManager::IsTransitioning(); }));
    }
};

TEST_F(GameSceneManagerTest, RequestsDuringAChangeAreDroppedAndLeaveTheHistoryWhole) {
    Begin(R"({"template": "Core/GameSceneManager"})");
    GameSceneManager::GoToScene("B");
    // Comes while the change to B is running and is dropped, not queued.
    GameSceneManager::GoToScene("A");
    Settle();
    EXPECT_EQ(engine::scenes::activeName(), "B");
    EXPECT_EQ(engine::FindAllInScenes<GameSceneManager>().size(), 1u);

    // A reload leaves the history alone, and the step back requested during it is dropped, so A is
    // still the previous scene.
    GameSceneManager::ReloadCurrentScene();
    GameSceneManager::GoToPreviousScene();
    Settle();
    EXPECT_EQ(GameSceneManager::GetPreviousSceneName(), "A");
    GameSceneManager::GoToPreviousScene();
    Settle();
    EXPECT_EQ(engine::scenes::activeName(), "A");
    EXPECT_EQ(GameSceneManager::GetPreviousSceneName(), "");
}

TEST_F(GameSceneManagerTest, ASmoothedLoadHoldsTheSceneUntilItsProgressIsFull) {
    Begin(R"({"GameSceneManager": {"loadLevelAsync": true, "clampAsncLoadingProgress": true}})");
    // With true as second argument, asking for the scene already showing starts no transition.
    GameSceneManager::GoToScene("A", true);
    EXPECT_FALSE(GameSceneManager::IsTransitioning());
    GameSceneManager::GoToScene("B");
    // The smoothed progress, not the small scene, sets the pace: the change is still running at
    // 3.25 seconds and over by 3.45.
    world.Run(3.25f);
    EXPECT_TRUE(GameSceneManager::IsTransitioning());
    world.Run(0.2f);
    EXPECT_FALSE(GameSceneManager::IsTransitioning());
    EXPECT_EQ(engine::scenes::activeName(), "B");
}

}  // namespace
}  // namespace kestrelfall
