/*
 * Tests the view that turns a match launcher's events into states, texts, child views and message
 * boxes. A launcher is spawned beside the shipped view, and each test shows the view and then
 * raises the launcher's events itself. State changes happen inside the raise and are checked at
 * once, while transitions and the closing after shutdown need the world to run. The message box
 * and the game session are reached through static access, so the tests see the same ones as the
 * view.
 */
#include <gmock/gmock.h>

#include <functional>

#include "engine/core/clock.h"
#include "engine/widgets/text.h"
#include "match/session/game_session_manager.h"
#include "match/session/session_tokens.h"
#include "netmatch/game_client_launcher.h"
#include "support/test_world.h"
#include "ui/frontend/game_client_launcher_view.h"
#include "ui/frontend/matchmaking_progress.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {
namespace {

using State = GameClientLauncherView::State;

/// The shipped launcher view, in front of a launcher whose events the test raises as its network would.
class MatchLauncherViewTest : public testing::Test {
protected:
    MatchLauncherViewTest() {
        // The view finds its launcher by the path "/Launcher", so renaming or moving that child
        // breaks the link.
        engine::Node& root = world.Spawn(R"({"children": {
            "Launcher": {"GameClientLauncher": {}},
            "View": {"template": "Menus/Party/MatchLauncher", "GameClientLauncherView": {"gameLauncher": "/Launcher"}}}})");
        launcher = root.Find("Launcher")->Get<GameClientLauncher>();
        view = root.Find("View")->Get<GameClientLauncherView>();
        launcher->UpdatePlayerInfo("1000000001", "Ada", "Tovo", {});
    }

    // The half second lets the opening transition finish, so events reach a view that is fully up.
    void Show() {
        view->viewController->Show();
        world.Run(0.5f);
    }

    std::string StateText() const { return view->statePanel->textState->text(); }
    // A box that was never registered counts as not up; one that is still closing counts as up
    // until it reaches Closed.
    bool IsBoxUp() const {
        const auto* box = SingletonSlot<MessageBox_Standard>::registered();
        return box && box->viewState() != ViewState::Closed;
    }

    support::TestWorld world;
    GameClientLauncher* launcher = nullptr;
    GameClientLauncherView* view = nullptr;
};

TEST_F(MatchLauncherViewTest, FollowsTheLauncherFromMatchmakingToTheMatchWithItsTextsAndChildViews) {
    Show();
    EXPECT_EQ(view->currentState(), State::Initializing);
    std::vector<State> seen;
    // Subscribed after the showing, so the list holds only the states that the steps below cause.
    view->StateUpdatedEvent.Add([&] { seen.push_back(view->currentState()); });

    // With no session to count, the standby text keeps its placeholders as they are. Once a
    // session exists, the same text is filled in further down.
    const struct {
        engine::Event<>* event;
        State state;
        const char* text;
    } steps[] = {
        {&launcher->MatchmakingBeginEvent, State::Matchmaking, "Looking for players..."},
        {&launcher->ConnectBeginEvent, State::Connecting, "Match found! Joining the server..."},
        {&launcher->ConnectSuccessEvent, State::Standby, "Waiting for players: {0} of {1}"},  // No session yet.
        {&launcher->RestartBeginEvent, State::Reconnecting, "The server is slow to answer. Trying again..."},
        {&launcher->ReadyToStartMatchEvent, State::ReadyToStartMatch, "Here we go!"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(engine::EnumName(step.state));
        step.event->Raise();
        EXPECT_EQ(view->currentState(), step.state);
        EXPECT_EQ(StateText(), step.text);
    }
    // Each event must lead to exactly one update, so a state told twice fails here even though the
    // checks in the loop pass.
    EXPECT_THAT(seen, testing::ElementsAre(State::Matchmaking, State::Connecting, State::Standby, State::Reconnecting,
                                           State::ReadyToStartMatch));
    // By now the players' view has taken the place of the search progress.
    EXPECT_EQ(view->matchmakingProgressViewController->viewState(), ViewState::Closed);
    EXPECT_NE(view->matchPlayersViewController->viewState(), ViewState::Closed);

    // The standby text counts the session's players, and follows its updates.
    launcher->ConnectSuccessEvent.Raise();
    // Two teams of three make the six seats, and the one player added next gives "1 of 6".
    GameSession& session = GameSessionManager::CreateGameSession("TeamCaptureZone_3v3", "Room", "", false, false);
    session.AddPlayer({.playerId = "1", .playerName = "Ada", .characterId = "Tovo", .teamId = 1});
    (*GameSessionManager::SessionUpdatedEvent).Raise();
    EXPECT_EQ(StateText(), "Waiting for players: 1 of 6");

    // The seats wait for their players, and name them across the seat's width once they are there.
    std::vector<MatchPlayerPanelController*> seats =
        view->matchPlayersViewController->matchPlayerPanelList->GetAllPlayerPanels();
    // Stops the test here if seats are missing, since the first two are indexed below.
    ASSERT_EQ(seats.size(), 6u);
    // The second seat has no player, so its empty state must be the active one.
    const engine::Node* waiting = seats[1]->node().Find("Seat/States/Empty/Name");
    ASSERT_TRUE(waiting && waiting->activeInHierarchy());
    EXPECT_EQ(waiting->Get<engine::Text>()->text(), "Waiting...");
    engine::Text* name = seats[0]->textPlayerName.get();
    ASSERT_TRUE(name && name->node().activeInHierarchy());
    EXPECT_EQ(name->text(), "Ada");
    world.Run(0.1f);
    // The right text in a collapsed rect would pass the checks above, hence the look at its width
    // after some frames of layout.
    EXPECT_GT(name->widget().rect().width, 100.0f);
}

TEST_F(MatchLauncherViewTest, AnEsportLaunchersSearchToldAfterItsJoinLeavesTheSeatsInPlace) {
    Show();
    launcher->MatchmakingBeginEvent.Raise();  // The lobby's match is not known yet.
    world.Run(0.5f);
    // It is: the launcher joins it and tells of its search only then, in one go, as it does on each retry.
    launcher->ConnectBeginEvent.Raise();
    // No frame passes between the two events, so the view must treat this search as part of the
    // join and stay in Connecting instead of going back to Matchmaking.
    launcher->MatchmakingBeginEvent.Raise();
    EXPECT_EQ(view->currentState(), State::Connecting);
    world.Run(0.5f);
    EXPECT_EQ(view->matchmakingProgressViewController->viewState(), ViewState::Closed);
    EXPECT_EQ(view->matchPlayersViewController->viewState(), ViewState::Ready);

    // A search that starts in a later frame, as a retry that asks the backend again, is told as ever.
    launcher->MatchmakingBeginEvent.Raise();
    EXPECT_EQ(view->currentState(), State::Matchmaking);
}

TEST_F(MatchLauncherViewTest, AMatchSourceThatFailsAtOnceKeepsItsBoxUp) {
    Show();
    launcher->MatchmakingFailedEvent.Raise("Failed to check match info.");
    // The failure comes first when the source fails inside the very call that starts the search.
    // The begin event that follows must not replace the error or cover its box with the progress
    // view.
    launcher->MatchmakingBeginEvent.Raise();
    world.Run(0.5f);
    EXPECT_EQ(view->currentState(), State::Error);
    EXPECT_TRUE(IsBoxUp());
    EXPECT_EQ(view->matchmakingProgressViewController->viewState(), ViewState::Closed);
}

TEST_F(MatchLauncherViewTest, ARefusalBoxesItsReasonOnceAndOkClosesTheView) {
    Show();
    launcher->ConnectRefusedEvent.Raise(ConnectionRefusedReason::SessionFull);
    EXPECT_EQ(view->currentState(), State::Error);
    ASSERT_TRUE(IsBoxUp());
    auto& box = MessageBoxComponent::messageBox();
    // The reason's name stands on a line of its own after the advice, and the view's error text
    // carries the same name.
    EXPECT_THAT(box.content(), testing::EndsWith("Try again in a moment.\nSessionFull"));
    EXPECT_EQ(view->connectErrorText->text(), "SessionFull");

    // A second failure while the box is up changes the kind, and shows nothing new.
    std::vector<State> seen;
    view->StateUpdatedEvent.Add([&] { seen.push_back(view->currentState()); });
    launcher->MatchmakingTimeoutEvent.Raise();
    // The newer failure overwrites the kind although the state stays Error and no update is
    // raised, so a listener of StateUpdatedEvent does not hear of it.
    EXPECT_EQ(view->errorType, GameClientLauncherView::ErrorType::MatchmakingTimeout);
    EXPECT_TRUE(seen.empty());

    // Raises the box's result directly instead of pressing its button; the view reacts to this
    // event.
    box.RaiseMessageBoxButtonSelectedEvent(MessageBoxResult::Ok);
    world.Run(0.5f);
    EXPECT_EQ(view->currentState(), State::Shutdown);
    EXPECT_EQ(view->viewController->viewState(), ViewState::Closed) << "once networking has shut down";
}

TEST_F(MatchLauncherViewTest, EachKindOfFailureHasItsBox) {
    const struct {
        std::function<void(GameClientLauncher&)> fail;
        const char* title;
        // Rows without content leave this empty, and an empty substring matches anything, so their
        // text is checked only for the absence of the internal code.
        const char* content = "";
    } cases[] = {
        {[](GameClientLauncher& launcher) { launcher.MatchmakingTimeoutEvent.Raise(); }, "No match found"},
        {[](GameClientLauncher& launcher) { launcher.MatchmakingFailedEvent.Raise("CreateLobby_Failure"); },
         "Cannot join the match"},
        {[](GameClientLauncher& launcher) {
             // With no token there is no reason from the server, and the failure reads as a join
             // that did not work.
             launcher.DisconnectedEvent.Raise(engine::TransportDisconnectReason::Timeout, nullptr);
         },
         "Cannot join the match"},
        // A server that gives its reason was reached: the box says that reason.
        {[](GameClientLauncher& launcher) {
             // The token's own text is empty, so the box words the reason. The token lives on the
             // stack and is passed by pointer, which is enough because the checks come after the
             // raise.
             const NetworkPlayerDisconnectToken gaveUp(DisconnectReason::MatchStartTimeout, "");
             launcher.DisconnectedEvent.Raise(engine::TransportDisconnectReason::Disconnected, &gaveUp);
         },
         "The match has ended", "Not everybody joined in time."},
        {[](GameClientLauncher& launcher) {
             // The opposite case: the reason is unknown, so the box shows the text that came with
             // the token.
             const NetworkPlayerDisconnectToken ended(DisconnectReason::Unknown, "The marshal ended the match.");
             launcher.DisconnectedEvent.Raise(engine::TransportDisconnectReason::Disconnected, &ended);
         },
         "The match has ended", "The marshal ended the match."},
    };
    // All rows share one view and one box, so each round has to end with both closed before the
    // next Show.
    for (const auto& [fail, title, content] : cases) {
        SCOPED_TRACE(title);
        Show();
        fail(*launcher);
        ASSERT_TRUE(IsBoxUp());
        EXPECT_EQ(MessageBoxComponent::messageBox().title(), title);
        // "CreateLobby_Failure" is a code for programs and must not reach the player.
        EXPECT_THAT(MessageBoxComponent::messageBox().content(), testing::Not(testing::HasSubstr("CreateLobby")));
        EXPECT_THAT(MessageBoxComponent::messageBox().content(), testing::HasSubstr(content));
        MessageBoxComponent::messageBox().RaiseMessageBoxButtonSelectedEvent(MessageBoxResult::Ok);
        // Skips the box's closing transition, so that in the next round IsBoxUp can only be
        // satisfied by a newly shown box.
        MessageBoxComponent::messageBox().CloseImmediately();
        world.Run(0.5f);
        EXPECT_EQ(view->viewController->viewState(), ViewState::Closed);
    }
}

TEST_F(MatchLauncherViewTest, AFailureWithoutBoxTextsShutsDownWithoutABox) {
    // Without entries here no kind of failure has texts for a box.
    view->errorMessageInfoLookup.clear();
    Show();
    std::vector<State> seen;
    view->StateUpdatedEvent.Add([&] { seen.push_back(view->currentState()); });
    launcher->ConnectFailedEvent.Raise();
    EXPECT_FALSE(IsBoxUp());
    // Error never appears, and Shutdown is told twice, so listeners have to cope with hearing the
    // same state again.
    EXPECT_THAT(seen, testing::ElementsAre(State::Shutdown, State::Shutdown));
    world.Run(0.5f);
    EXPECT_EQ(view->viewController->viewState(), ViewState::Closed);
}

TEST_F(MatchLauncherViewTest, TheTimerCountsRealTimeFromEachShowing) {
    Show();
    // Stops game time; a timer that counted scaled time would stay at zero.
    engine::Clock::setTimeScale(0.0f);
    world.Run(2.0f);
    // Show has already run half a second, part of it taken by the transition, so the timer stands
    // between 2 and 2.5 seconds and the text reads "00:02".
    EXPECT_GE(view->timerPanel->elapsedTime(), 2.0f) << "from the view's ready, after its transition";
    EXPECT_EQ(view->timerPanel->textTimer->text(), "00:02");
    // The scale is static and would outlive this test. The checks above are EXPECTs, which do not
    // return early, so this line is reached even when they fail.
    engine::Clock::setTimeScale(1.0f);

    view->Cancel();
    world.Run(0.5f);
    ASSERT_EQ(view->viewController->viewState(), ViewState::Closed);
    view->viewController->Show();
    // A single step, so a timer that went on from the first showing would still read over two
    // seconds and fail.
    world.Step();
    EXPECT_LT(view->timerPanel->elapsedTime(), 0.1f);
    EXPECT_EQ(view->timerPanel->textTimer->text(), "00:00");
}

}  // namespace
}  // namespace kestrelfall
