/*
 * Checks that the notification poll rests during a match, and that analytics events carry the
 * right names and keys to a sink or to the backend. EnterMatch sets up a match and steps one
 * frame, after which the tests raise the game manager's events by hand in place of a real game.
 * The analytics tests look first at what the sink is given and then at the requests that leave
 * once a session exists.
 */
#include <gmock/gmock.h>

#include "backend/lobby/match_time.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk/vorq_server_notification.h"
#include "backend/sdk_fixture.h"
#include "match/core/game_manager.h"

namespace kestrelfall {
namespace {

class MatchTimeTest : public support::SdkTest {
protected:
    // Gives the poll an answer without notices, so that it has nothing to act on while a test
    // watches whether it is live.
    MatchTimeTest() { backend.Serve("Client/Ping", 200, R"({"Pong":true,"Notifications":[]})"); }

    /// A match scene: its game manager, and the pause beside it, which takes effect on the next frame.
    GameManager& EnterMatch() {
        GameManager& game = world.Add<GameManager>();
        world.Add<StopClientAPINotificationOnGameStarted>();
        world.Step();
        return game;
    }
};

TEST_F(MatchTimeTest, ThePollPausesForTheMatchAndResumesAtItsFinishOrExit) {
    // One round ends by the finish and the other by the exit, since either alone has to bring the
    // poll back.
    for (const bool isFinished : {true, false}) {
        VorqServerNotification::StartNotification();
        GameManager& game = EnterMatch();
        EXPECT_FALSE(VorqServerNotification::isLiveNotification());
        // A match that gets under way is no reason to resume; only its end is.
        game.GameStateChangedEvent.Raise(GameState::InProgress);
        EXPECT_FALSE(VorqServerNotification::isLiveNotification());
        isFinished ? game.GameStateChangedEvent.Raise(GameState::Finished) : game.GameExitBeginEvent.Raise();
        EXPECT_TRUE(VorqServerNotification::isLiveNotification()) << isFinished;
        // Removes this match and lets a frame pass, so the next round begins with its own game
        // manager and pause.
        game.node().Destroy();
        world.Step();
    }
}

TEST_F(MatchTimeTest, APollThatWasOffBeforeTheMatchStaysOffAfterIt) {
    VorqServerNotification::StopNotification();
    GameManager& game = EnterMatch();
    // Both ends are raised, and neither may start the poll: what counts is whether it was live
    // when the match began.
    game.GameStateChangedEvent.Raise(GameState::Finished);
    game.GameExitBeginEvent.Raise();
    EXPECT_FALSE(VorqServerNotification::isLiveNotification());
}

TEST_F(MatchTimeTest, AnalyticsEventsCarryTheirNamesAndKeys) {
    std::vector<std::string> sent;
    AnalyticsManager::sink() = [&](const std::string& name, const engine::Json& data) {
        sent.push_back(name + " " + data.Dump());
    };
    AnalyticsManager::SendMatchmakingSuccess();
    AnalyticsManager::SendMatchmakingFailed("CreateLobby_Failure");
    // An empty message is written as null and not as an empty text, so the key is present either
    // way.
    AnalyticsManager::SendMatchmakingFailed("");
    AnalyticsManager::SendMatchmakingTimeout();
    // The result state goes out under its name, here Draw, and not as a number.
    AnalyticsManager::SendPlayerMatchResult("Tovo", GameMatchResultState::Draw, "TeamCaptureZone_3v3");
    EXPECT_THAT(
        sent,
        testing::ElementsAre(
            "MatchmakingSuccess {}", R"(MatchmakingFailed {"message":"CreateLobby_Failure"})",
            R"(MatchmakingFailed {"message":null})", "MatchmakingTimeout {}",
            R"(GameMatchResult {"character_id":"Tovo","result_state":"Draw","game_mode_id":"TeamCaptureZone_3v3"})"));
}

TEST_F(MatchTimeTest, TheEventsOfASignedInPlayerGoToTheHostsAnalyticsService) {
    backend.Serve("Services/Analytics/Event", 200, "{}");
    AnalyticsManager::SendMatchmakingTimeout();  // Nobody to send it for yet.
    LoginResponse login;
    login.SessionTicket = "ticket";
    manager->CreateSession(login);
    AnalyticsManager::SendPlayerMatchResult("Gorm", GameMatchResultState::Win, "TeamDeathMatch_1v1");
    StepUntil([&] { return !backend.ReceivedOn("Services/Analytics/Event").empty(); });
    const auto sent = backend.ReceivedOn("Services/Analytics/Event");
    // Exactly one: the timeout sent before the session is dropped, not kept back and sent after
    // sign-in.
    ASSERT_EQ(sent.size(), 1u);
    // The request wraps the event as EventName and Parameters, and the parameters have the same
    // keys in the same order as at the sink.
    const engine::Json body = engine::Json::Parse(sent[0].body);
    EXPECT_EQ(body["EventName"].AsString(), "GameMatchResult");
    EXPECT_EQ(body["Parameters"].Dump(),
              R"({"character_id":"Gorm","result_state":"Win","game_mode_id":"TeamDeathMatch_1v1"})");

    // A value that is none reaches the host as null.
    AnalyticsManager::SendMatchmakingFailed("");
    StepUntil([&] { return backend.ReceivedOn("Services/Analytics/Event").size() == 2; });
    const engine::Json failed = engine::Json::Parse(backend.ReceivedOn("Services/Analytics/Event")[1].body);
    EXPECT_EQ(failed["Parameters"].Dump(), R"({"message":null})");
}

}  // namespace
}  // namespace kestrelfall
