/*
 * Plays through the Lodge scenes, which come from the test data folder, by clicking named widgets
 * and reading the heading. The scenes have to be mounted and loaded by Enter before anything is
 * clicked, and again after a restart.
 */
#include "engine/scene/assets.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "framework/views/game_scene_manager.h"
#include "support/pointers.h"

namespace kestrelfall {
namespace {

using namespace engine;
using support::FindWidget;

/// A menu that is nothing but data, worked as a player would.
class LodgeTest : public support::WorldTest {
protected:
    void Enter() {
        assets::Mount(assets::ShippedFolder() / "../tests/data");
        world.LoadScene("Lodge");
    }

    /// Lets whatever is moving come to rest first.
    void Tap(std::string_view path) {
        world.Run(0.5f);
        support::Click(world, path);
    }

    std::string Heading() {
        world.Run(0.5f);
        return FindWidget("Heading").Get<Text>()->text();
    }
};

TEST_F(LodgeTest, APlayerNavigatesSwitchesLanguageChangesSceneAndAnswersAQuestion) {
    Enter();
    world.Step(3);
    // Clicks directly, because Tap would first wait half a second and the button would then be
    // unlocked.
    support::Click(world, "OpenSettings");  // Still sliding in, and locked.
    EXPECT_EQ(Heading(), "The lodge");

    Tap("OpenSettings");
    EXPECT_EQ(Heading(), "Settings");
    Tap("German");
    EXPECT_EQ(Heading(), "Einstellungen");
    Tap("Back");
    EXPECT_EQ(Heading(), "Die Hütte");

    Tap("Descend");
    ASSERT_TRUE(world.RunUntil([] { return scenes::activeName() == "LodgeCellar"; }));
    EXPECT_EQ(FindWidget("Progress").Get<Slider>()->value(), 1.0f);
    // The new scene is active but still covered, so the press is lost and the cellar's heading
    // stays. It is in German, as the chosen language outlasts the scene change.
    support::Click(world, "Ascend");  // Behind the curtain.
    EXPECT_EQ(Heading(), "Der Keller");
    EXPECT_FALSE(GameSceneManager::IsTransitioning());
    Tap("Ascend");
    world.Run(2.0f);

    Tap("Leave");
    Tap("OpenSettings");  // Behind the box.
    Tap("No");
    EXPECT_FALSE(application::quitStatus());
    Tap("Leave");
    Tap("Yes");
    EXPECT_EQ(application::quitStatus(), 0);
}

TEST_F(LodgeTest, ADraggedVolumeSurvivesARestart) {
    Enter();
    Tap("OpenSettings");
    // The click lands in the middle of the slider, which sets it to 0.5.
    Tap("Volume");
    world.Restart();
    Enter();
    Tap("OpenSettings");
    EXPECT_NEAR(FindWidget("Volume").Get<Slider>()->value(), 0.5f, 0.01f);
}

}  // namespace
}  // namespace kestrelfall
