/*
 * Plays game result scenes in a stepped test world and checks when an advert card stands between
 * the player and the exit. The fixture gives AdsInitializer its key, then ResultScene() builds a
 * scene, lets the controller hook the view's pre-exit action, leaves, and closes the card if one
 * came up. The spacing of adverts carries over from scene to scene, so the order of ResultScene()
 * calls within a test decides which of them shows one.
 */
#include <gmock/gmock.h>

#include "backend/lobby/esport_lobby.h"
#include "backend/platform/interstitial_ads.h"
#include "engine/scene/node.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

/// The result scene's main view, as far as the advert sees it.
class ResultView : public engine::Component, public PreExitView {
public:
    void SetPreExitAction(std::function<bool()> action) override { preExit = std::move(action); }
    void Exit() override { ++exits; }

    /// The player leaves: the view waits while the action says so.
    bool Leave() {
        // True from the action holds the exit back; the view then gets out only through a later
        // Exit().
        if (preExit && preExit()) return false;
        Exit();
        return true;
    }

    std::function<bool()> preExit;
    int exits = 0;
};

class InterstitialAdsTest : public testing::Test {
protected:
    InterstitialAdsTest() {
        world.Add<AdsInitializer>([](AdsInitializer& ads) { ads.appKey = "e2a7b03f"; });
        world.Step();
    }

    /// One result scene: whether it showed an advert, and that the player got out of it either way.
    bool ResultScene() {
        engine::Node& scene = engine::Node::Create("Result");
        auto& view = scene.Add<ResultView>();
        scene.Add<InterstitialAdsController_GameResult>(
            [&](InterstitialAdsController_GameResult& ads) { ads.gameResultMainViewController = &view; });
        // Gives the controller a frame to set its action. Without one, Leave() exits at once and
        // the scene counts as having shown no advert.
        world.Step();
        const bool exitedAtOnce = view.Leave();
        world.Step();
        if (!exitedAtOnce) {
            auto* card = engine::FindInScenes<InterstitialAdCard>();
            EXPECT_TRUE(card);
            if (card) card->Close();
        }
        // Checked on both paths: 0 would leave the player stuck behind the card, 2 would mean that
        // the view was left twice.
        EXPECT_EQ(view.exits, 1);
        scene.Destroy();
        world.Step();
        return !exitedAtOnce;
    }

    engine::Options Options() {
        engine::Options options;
        options.settings = {"InterstitialAdCard.closeDelay=0"};
        return options;
    }

    support::TestWorld world{Options()};
};

TEST_F(InterstitialAdsTest, AnAdvertIsFollowedByTwoResultScenesWithout) {
    std::vector<bool> shown;
    for (int scene = 0; scene < 7; ++scene) shown.push_back(ResultScene());
    EXPECT_THAT(shown, testing::ElementsAre(true, false, false, true, false, false, true));
}

TEST_F(InterstitialAdsTest, TheBroadcastClientsMarshalAndObserversSeeNoAdvert) {
    // The accessors hand out references to shared flags, so each role is put back before the next
    // is tried.
    for (bool* role : {&EsportAPI::isLoggedInAsGM(), &EsportAPI::isSelectedRoleAsObserver()}) {
        *role = true;
        EXPECT_FALSE(ResultScene());
        *role = false;
    }
    EXPECT_TRUE(ResultScene());  // A player's client still does.
}

TEST_F(InterstitialAdsTest, AnAdvertThatIsNotReadyLetsThePlayerOutAndTheNextSceneTriesAgain) {
    world.Restart(Options());
    world.Add<AdsInitializer>([](AdsInitializer& ads) { ads.appKey = "not a key"; });
    world.Step();
    EXPECT_FALSE(ResultScene());
    // A countdown of 0 means that the failed attempt has not used up the turn: the next scene need
    // not sit out two others.
    EXPECT_EQ(InterstitialAdsController_GameResult::AdServeCountdown(), 0);
    world.log.TakeWarnings();
}

TEST_F(InterstitialAdsTest, TheCardClosesOnlyAfterItsCountdown) {
    world.Restart();
    world.Add<AdsInitializer>([](AdsInitializer& ads) { ads.appKey = "e2a7b03f"; });
    world.Step();
    InterstitialAds::LoadInterstitial();
    ASSERT_TRUE(InterstitialAds::IsInterstitialReady());
    int closed = 0;
    InterstitialAds::InterstitialAdClosedEvent().Add([&] { ++closed; });
    InterstitialAds::ShowInterstitial();
    world.Step();
    auto* card = engine::FindInScenes<InterstitialAdCard>();
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->closeButton->node().activeSelf());
    // Closing during the countdown must do nothing, so the closed event stays unraised.
    card->Close();
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(InterstitialAds::IsInterstitialReady()) << "one showing for each load";
}

}  // namespace
}  // namespace kestrelfall
