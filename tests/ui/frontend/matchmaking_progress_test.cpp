/*
 * Sets the launcher view's states by hand and reads back what the progress bar and the seats show.
 * The fixture spawns the view, shows it and lets it run for half a second. A test then sets a
 * state, or fills a game session itself, runs the world and compares. The time scale and the
 * sessions are reached through static calls and not through the fixture, so a test that changes
 * the time scale has to put it back before it goes on.
 */
#include <gmock/gmock.h>

#include "engine/core/clock.h"
#include "engine/widgets/text.h"
#include "framework/helpers/ui_text.h"
#include "framework/views/state_machine_component.h"
#include "match/session/game_session_manager.h"
#include "netmatch/game_client_launcher.h"
#include "support/test_world.h"
#include "ui/frontend/game_client_launcher_view.h"
#include "ui/frontend/matchmaking_progress.h"

namespace kestrelfall {
namespace {

using State = GameClientLauncherView::State;

/// The shipped launcher view's bar and seats, driven by the view's states.
class MatchmakingProgressTest : public testing::Test {
protected:
    MatchmakingProgressTest() {
        engine::Node& root = world.Spawn("Menus/Party/MatchLauncher");
        view = root.Get<GameClientLauncherView>();
        progress = root.Find("View/Panel/Middle/Progress")->Get<FakeMatchmakingProgressController>();
        bar = progress->progressPanelController.get();
        players = view->matchPlayersViewController.get();
        view->viewController->Show();  // With no launcher to start.
        world.Run(0.5f);
    }

    float percent() const { return bar->currentProgress() * 100.0f; }
    std::string PercentText() const { return std::string(bar->textPercent->text()); }

    // Declared before the pointers below, which point into what it spawned and hold no longer than
    // it does.
    support::TestWorld world;
    GameClientLauncherView* view = nullptr;
    FakeMatchmakingProgressController* progress = nullptr;
    ProgressPanelController* bar = nullptr;
    MatchPlayersViewController* players = nullptr;
};

TEST_F(MatchmakingProgressTest, TheBarKeepsTimeWithOrWithoutPausesAndFillsOnlyWhenConnecting) {
    // Without pauses the bar is linear; pauses (the shipped 1 to 2 s) hold it back, and it catches up after them.
    const struct {
        float pause;
        // Percent after 10 s; 0 leaves the check out.
        float atHalfTime;
        // Percent after 20.5 s, taken with a wide margin: 90 accepts 80.5 to 99.5.
        float atEstimate;
    } cases[] = {{0.0f, 49.5f, 99.0f}, {-1.0f, 0.0f, 90.0f}};
    for (const auto& [pause, atHalfTime, atEstimate] : cases) {
        SCOPED_TRACE(pause);
        if (pause >= 0.0f) progress->progressHaltDurationRange = {pause, pause};
        view->setCurrentState(State::Matchmaking);
        // The linear case expects 49.5 here, half of 99, so these 10 s are half of the estimated
        // time.
        world.Run(10.0f);
        if (atHalfTime > 0.0f) EXPECT_NEAR(percent(), atHalfTime, 1.5f);
        world.Run(10.5f);
        EXPECT_NEAR(percent(), atEstimate, 9.5f);
        // Well past the estimate the bar has to stand still just short of full, between 98.5 and
        // 99.5.
        world.Run(10.0f);
        EXPECT_NEAR(percent(), 99.0f, 0.5f);
        EXPECT_EQ(PercentText(), "99%") << "never full before connecting";
        view->setCurrentState(State::Connecting);
        // Read with no run in between: the change of state itself fills the bar.
        EXPECT_EQ(PercentText(), "100%");
        // Leaves Connecting, so that the next case enters Matchmaking anew.
        view->setCurrentState(State::Initializing);
    }
}

TEST_F(MatchmakingProgressTest, PausedGameTimeFreezesTheBarAndAnErrorStopsIt) {
    view->setCurrentState(State::Matchmaking);
    world.Run(4.0f);
    const float before = percent();
    engine::Clock::setTimeScale(0.0f);
    world.Run(2.0f);
    EXPECT_FLOAT_EQ(percent(), before);
    engine::Clock::setTimeScale(1.0f);

    view->setCurrentState(State::Error);
    // Taken after the change to Error, so the comparison is with the value that the error left,
    // not with the one before it.
    const float stopped = percent();
    world.Run(3.0f);
    EXPECT_FLOAT_EQ(percent(), stopped) << "it keeps its value";
}

TEST_F(MatchmakingProgressTest, SeatsFillByTeamAsTheLocalPlayerSeesItAndOverflowStaysOut) {
    // Makes "2" the local player, whose team decides which side is listed first.
    PlayerSessionManager::CreatePlayerSession("2");
    GameSession& session = GameSessionManager::CreateGameSession("TeamCaptureZone_3v3", "Room", "", false, false);
    const struct {
        const char* id;
        int team;
    } seats[] = {{"1", 2}, {"2", 2}, {"3", 2}, {"4", 2}, {"5", 1}};
    for (const auto& [id, team] : seats) {
        session.AddPlayer({.playerId = id, .playerName = std::string("P") + id, .characterId = "Kovi", .teamId = team});
    }
    players->Show();
    world.Step();

    std::vector<std::string> names;
    for (MatchPlayerPanelController* seat : players->matchPlayerPanelList->GetAllPlayerPanels()) {
        const StateComponent* shown = seat->contentStateController->currentState();
        // A filled seat gives its player's name and an unfilled one the name of its current state,
        // so "Empty" in the list is a state and not a player.
        names.push_back(seat->playerData() ? seat->playerData()->displayName : shown->node().name);
    }
    // The local player's team 2 is the own side; the fourth of it has no seat.
    EXPECT_THAT(names, testing::ElementsAre("P1", "P2", "P3", "P5", "Empty", "Empty"));
    for (MatchPlayerPanelController* seat : players->matchPlayerPanelList->GetAllPlayerPanels()) {
        EXPECT_TRUE(seat->view->activeInHierarchy()) << seat->node().path();
        // An unfilled seat passes whether its name text is visible or not.
        EXPECT_TRUE(seat->textPlayerName->node().activeInHierarchy() || !seat->playerData()) << seat->node().path();
    }
    EXPECT_EQ(players->matchPlayerPanelList->GetAllPlayerPanels()[0]->textPlayerName->text(), "P1");

    // P1's leaving frees a seat on the own side: P2 and P3 move up and P4, left out before, takes
    // index 2. Raising the event is enough for this, with no step before the check.
    session.RemovePlayer("1");
    (*GameSessionManager::SessionUpdatedEvent).Raise();
    EXPECT_EQ(players->matchPlayerPanelList->GetAllPlayerPanels()[2]->playerData()->displayName, "P4");
}

}  // namespace
}  // namespace kestrelfall
