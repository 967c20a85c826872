/*
 * Runs the client launcher against a server in the same process, with a backend whose answers the
 * test gives by hand. Doorman publishes one room and accepts, refuses or ignores whoever asks,
 * while the fixture records the launcher's events as words whose order the tests compare. Game
 * time advances only when the network or the world is stepped, but the session directory answers
 * in real time, so tests wait on conditions and keep time-outs long unless the time-out is what
 * they test. The remaining tests cover the join screen, the developer's start controller, the
 * older client and the texts shown for each reason.
 */
#include "engine/widgets/text.h"
#include "hosting/session_directory.h"
#include "match/session/game_session_manager.h"
#include "netmatch/game_client_launcher.h"
#include "netmatch/game_network_resources.h"
#include "netmatch/room_client.h"
#include "netmatch/server/custom_network_start_controller.h"
#include "netmatch/tokens/network_token_registry.h"
#include "support/idle_backend.h"
#include "support/test_network.h"
#include "support/wait.h"
#include "ui/frontend/direct_join_screen.h"

namespace kestrelfall {
namespace {

using testing::ElementsAre;
using Mode = GameClientLauncher::Mode;
using Words = std::vector<std::string>;

// Both secrets begin with "secret-", the text that the fixture looks for in the log after each
// test.
const MatchmakingResult kMatch{"Sample", "secret-password", "secret-token"};

/// Holds each request for the test to answer.
class Backend : public support::IdleBackend {
public:
    // The callbacks stay here after use, so a test can answer late, even when the launcher was
    // cancelled or destroyed.
    OnMatch onMatchInfo, onMatchmade;
    std::function<void()> onMatchInfoFailure;
    std::function<void(const std::string&)> onMatchmakingFailure;
    MatchmakingRequest request;
    int abandoned = 0;
    // Answers all three esport questions at once: the player is in a lobby, belongs to team B and
    // has `kMatch` as the result.
    bool isEsport = false;

    void CheckMatchInfo(OnMatch onSuccess, std::function<void()> onFailure) override {
        onMatchInfo = onSuccess;
        onMatchInfoFailure = onFailure;
    }
    void StartMatchmaking(const MatchmakingRequest& asked, OnMatch onSuccess,
                          std::function<void(const std::string&)> onFailure) override {
        request = asked;
        onMatchmade = onSuccess;
        onMatchmakingFailure = onFailure;
    }
    void AbandonMatch() override { ++abandoned; }
    bool IsInEsportLobby() const override { return isEsport; }
    bool IsJoinedAsTeamB() const override { return isEsport; }
    MatchmakingResult currentEsportResult() const override { return kMatch; }
};

/// The server of `kMatch`, which lets in whoever the test says.
class Doorman : public engine::NetworkGlobalListener {
public:
    // The session is created with this very object, so a test can still change its fields after
    // the room is published.
    const std::shared_ptr<NetworkGameSessionInfoToken> info = std::make_shared<NetworkGameSessionInfoToken>();
    Refusal refusal;
    // The request is recorded but gets no answer, which leaves the client waiting until its own
    // time-out.
    bool isDeaf = false;
    bool isPublished = false;
    std::vector<NetworkPlayerConnectionToken> requests;

    void NetworkStartBegin() override { NetworkTokenRegistry().NetworkStartBegin(); }
    void NetworkStartDone() override {
        info->gameModeId = "TeamDeathmatch_2v2";
        info->mapId = "Map_Forest_CaptureZone_1";
        // In these callbacks engine::network() has to be the server's, while the test bodies use
        // the same call for the client's.
        engine::network().CreateSession(kMatch.room_id, info);
    }
    void SessionCreated(const engine::NetworkSession&) override { isPublished = true; }
    void ConnectRequest(const engine::Endpoint& client, const engine::TokenPtr& token) override {
        // Recorded before the decision, so refused and ignored attempts are counted too.
        requests.push_back(*engine::TokenAs<NetworkPlayerConnectionToken>(token));
        if (refusal) return engine::network().Refuse(client, std::make_shared<NetworkConnectionRefusedToken>(*refusal));
        if (!isDeaf) engine::network().Accept(client);
    }
};

class ClientLauncherTest : public testing::Test {
protected:
    ClientLauncherTest() {
        engine::network().environment.openTransport = net.wires;
        server.StartServer({.directory = directory.address()});
        // The room must be listed before a test starts, or a client could fail merely by being
        // early. ASSERT can't be used in a constructor, as it returns.
        EXPECT_TRUE(WaitFor([&] { return doorman->isPublished; }));
    }

    // Holds every test of this fixture to one rule: neither the room password nor the player's
    // token may reach the log.
    ~ClientLauncherTest() override {
        EXPECT_THAT(world.log.lines(), testing::Each(testing::Not(testing::HasSubstr("secret-"))));
    }

    GameClientLauncher& Launcher(Mode mode) {
        world.Spawn("Network/Listeners");
        auto& launcher = world.Add<GameClientLauncher>();
        launcher.sessionJoiningMethod = GameClientLauncher::SessionJoiningMethod::Matchmaking;
        launcher.localConnectionTimeoutDuration = 3600.0f;  // The directory answers in real time.
        launcher.ChangeMode(mode);
        launcher.UpdatePlayerInfo("7", "Ann", "Kovi", {std::make_shared<EquipmentEntry>("Skin_Kovi_Ember")});
        const std::pair<engine::Event<>*, const char*> named[] = {
            {&launcher.MatchmakingBeginEvent, "asked"},     {&launcher.MatchmakingSuccessEvent, "found"},
            {&launcher.MatchmakingTimeoutEvent, "timeout"}, {&launcher.ConnectBeginEvent, "connecting"},
            {&launcher.ConnectSuccessEvent, "connected"},   {&launcher.ConnectFailedEvent, "failed"},
            {&launcher.ReadyToStartMatchEvent, "ready"},    {&launcher.RestartBeginEvent, "restart"}};
        // Each plain event becomes one word. The two below carry a value and record that instead,
        // so a refusal shows up as its reason's name.
        for (const auto& [event, name] : named) event->Add([this, name] { events.push_back(name); });
        launcher.MatchmakingFailedEvent.Add([this](const std::string& message) { events.push_back(message); });
        launcher.ConnectRefusedEvent.Add([this](auto reason) { events.emplace_back(engine::EnumName(reason)); });
        return launcher;
    }

    void Start(GameClientLauncher& launcher) {
        launcher.StartLauncher();
        // Gives the launcher time to ask the backend. Tests answer right after this, and calling a
        // std::function that was not yet set would throw.
        net.Step(2);
    }

    [[nodiscard]] bool WaitFor(const std::function<bool()>& condition) {
        return support::WaitFor(condition, [this] { net.Step(); });
    }
    /// Hands over the events up to then.
    Words EventsUntil(const std::string& last) {
        // Returns at once if the event is already recorded. The list is then emptied, so the next
        // call sees only what came after it.
        EXPECT_TRUE(WaitFor([&] { return std::ranges::count(events, last) > 0; })) << last;
        return std::exchange(events, {});
    }

    // Declared first and so destroyed last: handlers that still fire while the world is torn down
    // have a list to write to.
    Words events;
    // Port 0 lets the system pick a free port, which is why the address is asked for afterwards.
    // The clock always gives the same time, so nothing the directory measures with it can expire.
    SessionDirectory directory{"127.0.0.1:0", [] { return SessionDirectory::Time(); }};
    support::TestWorld world{{.directory = directory.address()}};
    support::TestNetwork net{world};
    engine::Network& server = net.AddLayer();
    engine::Ref<Doorman> doorman = net.Add<Doorman>(server);
    Backend backend;
};

TEST_F(ClientLauncherTest, AHostWithoutAMatchHasOneMadeAndJoinsIt) {
    Start(Launcher(Mode::Host));
    // An empty answer means that there is no match yet, and it is what sends the host on to
    // matchmaking.
    backend.onMatchInfo({});
    // The skin id comes from the equipment entry passed to UpdatePlayerInfo.
    EXPECT_EQ(backend.request.characterId + " " + backend.request.characterSkinId, "Kovi Skin_Kovi_Ember");
    backend.onMatchmade(kMatch);
    EXPECT_THAT(EventsUntil("connected"), ElementsAre("asked", "found", "connecting", "connected"));

    const NetworkPlayerConnectionToken& sent = doorman->requests.at(0);
    EXPECT_EQ(sent.playerId + " " + sent.roomPassword + " " + sent.token, "7 secret-password secret-token");
    EXPECT_EQ(sent.requestedTeam(), std::nullopt);
    // This is the client's own session, whose size follows from the server's info: a 2v2 needs
    // four.
    EXPECT_EQ(GameSessionManager::currentSession()->GetRequiredPlayerCount(), 4);
    net.Step(61 * 60);
    EXPECT_THAT(events, testing::IsEmpty()) << "No time-out is left running";
}

// Starts three times: the match check fails, then matchmaking fails, then nobody answers and the
// time-out of one second strikes.
TEST_F(ClientLauncherTest, MatchmakingFailsOrTimesOutAndALateAnswerJoinsNothing) {
    GameClientLauncher& launcher = Launcher(Mode::Host);
    launcher.matchmakingTimeoutDuration = 1.0f;
    Start(launcher);
    backend.onMatchInfoFailure();
    launcher.StartLauncher();
    backend.onMatchInfo({});
    backend.onMatchmakingFailure("CreateLobby_Failure");
    // 70 steps outlast the one second. Nothing may be abandoned, because the failure has to stop
    // the timer as well.
    net.Step(70);
    EXPECT_EQ(backend.abandoned, 0);
    launcher.StartLauncher();
    backend.onMatchInfo({});
    net.Step(70);
    EXPECT_EQ(backend.abandoned, 1);

    launcher.Cancel();
    // The answer comes after Cancel here and after the node is destroyed below. Neither may add an
    // event or touch the launcher that is gone.
    backend.onMatchmade(kMatch);
    launcher.node().DestroyNow();
    net.Step();
    backend.onMatchmade(kMatch);
    EXPECT_THAT(events, ElementsAre("asked", "Failed to check match info.", "asked", "CreateLobby_Failure", "asked",
                                    "timeout"));
}

TEST_F(ClientLauncherTest, AnInvitationMayComeBeforeOrAfterTheStart) {
    GameClientLauncher& launcher = Launcher(Mode::Invitation);
    // Raised before the launcher starts, so it must be remembered. The start then goes straight to
    // "found", without the "asked" that the second round shows.
    backend.MatchmakingSuccessEvent.Raise(kMatch);
    Start(launcher);
    EXPECT_THAT(EventsUntil("connected"), ElementsAre("found", "connecting", "connected"));

    launcher.Cancel();
    Start(launcher);
    backend.MatchmakingSuccessEvent.Raise(kMatch);
    EXPECT_THAT(EventsUntil("connected"), ElementsAre("asked", "found", "connecting", "connected"));
}

TEST_F(ClientLauncherTest, ARejoinNeedsAMatchThatExistsAndLoadsItsSceneAfterTheDelay) {
    GameClientLauncher& launcher = Launcher(Mode::Rejoin);
    launcher.disableAutoSceneLoading = true;
    doorman->info->isSessionStarted = doorman->info->isGameSceneLoaded = true;
    server.LoadScene("NetworkGameScene");
    int loads = 0;
    // Counts the scene loads instead of doing them, so the test can tell when one is asked for.
    engine::network().environment.loadScene = [&](const auto&) {
        return ++loads, std::make_shared<engine::SceneLoad>();
    };
    net.Step(4 * 60);  // A retry would be allowed by now.

    Start(launcher);
    // Three answers in turn: no match at all, a room that isn't listed, and the real one. The
    // first fails before "found", the second only after "connecting".
    backend.onMatchInfo({});
    EXPECT_THAT(EventsUntil("failed"), ElementsAre("asked", "failed"));
    backend.onMatchInfo({"Gone"});
    EXPECT_THAT(EventsUntil("failed"), ElementsAre("found", "connecting", "failed"));
    backend.onMatchInfo(kMatch);
    // "ready" comes with the rejoin because the server's info says that the game scene is already
    // loaded.
    EXPECT_THAT(EventsUntil("connected"), ElementsAre("found", "connecting", "ready", "connected"));

    // Comes too late to stop anything: the scene is still loaded once, more than 110 and at most
    // 130 steps later.
    launcher.TryCancel();
    net.Step(110);
    EXPECT_EQ(loads, 0);
    net.Step(20);
    EXPECT_EQ(loads, 1);
}

TEST_F(ClientLauncherTest, AnEsportPlayerAsksForItsTeamAndRetriesFiveTimes) {
    backend.isEsport = true;
    doorman->refusal = ConnectionRefusedReason::InvalidTeam;
    GameClientLauncher& launcher = Launcher(Mode::Esport);
    // Shortens the pause between attempts, as all of them have to run out before the test can go
    // on.
    launcher.minSessionJoiningRetryInterval = 0.5f;
    Start(launcher);
    // The lobby's result is known from the start, so "found" and "connecting" come before the
    // first "asked".
    EXPECT_THAT(events, ElementsAre("found", "connecting", "asked"));
    EventsUntil("InvalidTeam");
    // The first attempt and five retries. All six were made by the time the refusal was reported,
    // so the launcher keeps quiet about the earlier ones.
    EXPECT_EQ(doorman->requests.size(), 6u);
    // The backend puts the player in team B, which is team 2 in the request.
    EXPECT_EQ(doorman->requests.back().requestedTeam(), 2);
}

TEST_F(ClientLauncherTest, AJoinThatTakesTooLongRestartsTheLauncher) {
    doorman->isDeaf = true;
    GameClientLauncher& launcher = Launcher(Mode::Esport);
    launcher.localConnectionTimeoutDuration = 2.0f;
    Start(launcher);
    EventsUntil("restart");
    // Set back before the second attempt, which would otherwise time out again if the directory
    // took more than two seconds.
    launcher.localConnectionTimeoutDuration = 3600.0f;
    doorman->isDeaf = false;
    EXPECT_FALSE(GameClientLauncher::IsStarted());
    EXPECT_THAT(EventsUntil("connected"), ElementsAre("found", "connecting", "asked", "connected"));
    EXPECT_FALSE(launcher.isRestarting());
}

TEST_F(ClientLauncherTest, TheJoinScreenSaysWhyAndLetsThePlayerTryAgain) {
    doorman->refusal = ConnectionRefusedReason::SessionFull;
    // The scene change below would otherwise take the server's listener with it.
    doorman->node().KeepAcrossScenes();
    world.LoadScene("GameClient_Online");
    DirectJoinScreen& screen = *DirectJoinScreen::instance();
    screen.searchTimeout = 3600.0f;
    const auto offersRetry = [&] { return screen.retryButton->activeInHierarchy(); };
    ASSERT_TRUE(WaitFor(offersRetry));
    EXPECT_EQ(screen.message->text(), "The match is full.");
    // The client must have shut down before the retry is offered, since Retry starts it again.
    EXPECT_FALSE(engine::network().isRunning());

    doorman->refusal.reset();
    screen.Retry();
    ASSERT_TRUE(WaitFor([&] { return screen.title->text() == "Waiting"; }));
    // Drops the client from the server's side with a reason, so the text must come from the
    // disconnect token and not from a refusal.
    server.connections().at(0)->Disconnect(
        std::make_shared<NetworkPlayerDisconnectToken>(DisconnectReason::InvalidPlayer));
    ASSERT_TRUE(WaitFor(offersRetry));
    EXPECT_EQ(screen.message->text(), "You are not on this match's list of players.");
}

TEST_F(ClientLauncherTest, TheOlderClientGivesUpOnARoomThatIsNotListed) {
    auto& client = world.Add<ClientSide>();
    client.Connect("Elsewhere", kMatch.password);
    // Waits for a list with a room in it. With no room at all the client would keep waiting, as a
    // later test shows, and not report the name as unknown.
    ASSERT_TRUE(WaitFor([] { return !engine::network().sessions().empty(); }));
    client.Start(client.ConnectToRoom());
    EXPECT_TRUE(net.RunUntil([] { return !engine::network().isRunning(); }));
    EXPECT_THAT(world.log.lines(), testing::Contains("Can't find room Elsewhere"));
}

TEST_F(ClientLauncherTest, ADeveloperClientJoinsOnlyTheRoomItNamesAndOnceForEachList) {
    world.Spawn("Network/Listeners");
    // The "." makes the controller use the launcher on its own node. The room it names isn't the
    // one that Doorman publishes.
    constexpr auto kStarter = R"({"GameClientLauncher": {}, "CustomNetworkStartController": {"isServer": false,
        "clientLauncher": ".", "playerConnectionToken": {"playerId": "1", "characterDefinitionId": "Tovo"},
        "gameSessionInfoToken": {"roomName": "Elsewhere"}}})";
    auto& starter = *world.Spawn(kStarter).Get<CustomNetworkStartController>();
    int lists = 0;
    int joins = 0;
    starter.clientLauncher->SessionListUpdatedEvent.Add([&lists] { ++lists; });
    starter.clientLauncher->ConnectBeginEvent.Add([&joins] { ++joins; });
    // Counts the controller's own log lines for a list of one room, to be compared with the
    // launcher's event count at the end.
    const auto logged = [&] { return std::ranges::count(world.log.lines(), "OnSessionListUpdated: 1"); };
    net.Step(2);
    EXPECT_FALSE(engine::network().isRunning()) << "nothing starts by itself";

    starter.StartClient();
    ASSERT_TRUE(WaitFor([&] { return logged() > 0; }));
    // The list has arrived and holds a room, but under another name, so no join may follow.
    EXPECT_EQ(joins, 0);

    starter.clientLauncher->Cancel();
    starter.gameSessionInfoToken.roomName = kMatch.room_id;
    starter.UpdatePlayerId("9");
    starter.StartClient();
    ASSERT_TRUE(WaitFor([&] { return !doorman->requests.empty(); }));
    // Leaves time for a second join, which the next checks rule out.
    net.Step(10);
    EXPECT_EQ(joins, 1);
    ASSERT_EQ(doorman->requests.size(), 1u);
    // UpdatePlayerId sets the name as well as the id.
    EXPECT_EQ(doorman->requests[0].playerId + " " + doorman->requests[0].playerName, "9 9");
    // If each start subscribed anew, every list after the second start would be logged twice and
    // the count would pass the number of lists.
    EXPECT_EQ(logged(), lists) << "a second start hears each list once";
}

TEST(OlderClientTest, WithNoSessionListedItGivesUpAfterTwentyWaitsOfTwoSeconds) {
    support::TestWorld world;
    auto& client = world.Add<ClientSide>();
    client.Start(client.ConnectToRoom());
    // Twenty waits of two seconds make 40. At 39.5 the client must still be waiting, and at 40.5
    // it must have given up.
    world.Run(39.5f);
    EXPECT_THAT(world.log.lines(), testing::Not(testing::Contains("No session running")));
    world.Run(1.0f);
    EXPECT_THAT(world.log.lines(), testing::Contains("No session running"));
}

TEST(ConnectionMessagesTest, WithoutTheMapAReasonIsItsNameAndAMapWithoutItGivesNothing) {
    support::TestWorld world;
    const std::string path =
        fmt::format("resources/{}.json", GameNetworkResources::NetworkConnectionStatusMessagesMapPathInResources);
    world.AddFile(path, "{}");  // A template, which is no message map.
    EXPECT_EQ(GameNetworkResources::GetConnectionRefusedMessage(ConnectionRefusedReason::SessionFull), "SessionFull");
    EXPECT_EQ(GameNetworkResources::GetDisconnectionMessage(DisconnectReason::InvalidPlayer), "InvalidPlayer");
    // 12 has no enumerator and therefore no name, so the number itself is the text.
    EXPECT_EQ(GameNetworkResources::GetDisconnectionMessage(static_cast<DisconnectReason>(12)), "12");

    world.Restart();
    world.AddFile(path, R"({"$type": "NetworkConnectionStatusMessagesMap",
        "connectionRefusedMessageLookup": {"SessionFull": "Full."}})");
    EXPECT_EQ(GameNetworkResources::GetConnectionRefusedMessage(ConnectionRefusedReason::SessionFull), "Full.");
    // Once a map is loaded, a missing entry gives empty text and no longer falls back to the name.
    // The same holds for disconnections, whose whole table is absent here.
    EXPECT_EQ(GameNetworkResources::GetConnectionRefusedMessage(ConnectionRefusedReason::GameFinished), "");
    EXPECT_EQ(GameNetworkResources::GetDisconnectionMessage(DisconnectReason::InvalidPlayer), "");
}

// The final full stop rules out both fallbacks, since a bare name has none and an empty text can't
// end in one. A reason added to either enum needs its message, or this fails.
TEST(ConnectionMessagesTest, EveryReasonHasItsText) {
    const support::TestWorld world;
    for (const auto& [name, reason] : engine::kEnumMembers<ConnectionRefusedReason>) {
        EXPECT_THAT(GameNetworkResources::GetConnectionRefusedMessage(reason), testing::EndsWith(".")) << name;
    }
    for (const auto& [name, reason] : engine::kEnumMembers<DisconnectReason>) {
        EXPECT_THAT(GameNetworkResources::GetDisconnectionMessage(reason), testing::EndsWith(".")) << name;
    }
}

}  // namespace
}  // namespace kestrelfall
