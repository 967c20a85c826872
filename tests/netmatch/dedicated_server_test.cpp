/*
 * Boots a headless game server inside the test process and checks what it tells its agent, whom it
 * lets in, and when a match starts, fails or ends. A test queues the agent's answers first, since
 * the server may ask as soon as it boots; then it calls Boot or Open and adds clients with Join.
 * Server and clients share one in-memory network that moves only when stepped, so each wait steps
 * it too. The outcome is read from the agent's record of requests, each guest's fate, the
 * session's seats and the log.
 */
#include <httplib.h>

#include "engine/core/clock.h"
#include "hosting/session_directory.h"
#include "hosting/small_service.h"
#include "match/results/game_match_statistics.h"
#include "match/session/game_session_manager.h"
#include "netmatch/server/custom_network_start_controller.h"
#include "netmatch/server/game_server_launcher.h"
#include "netmatch/server/headless_api_call.h"
#include "netmatch/server/headless_manager.h"
#include "support/test_network.h"
#include "support/wait.h"

namespace kestrelfall {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using Words = std::vector<std::string>;

/// Answers "OK", unless the test has queued another answer for that path.
class ScriptedAgent {
public:
    // Answers for one path are handed out in the order queued, each once; after the last, the path
    // answers "OK" again.
    void Queue(const std::string& path, int status, const std::string& body) {
        const std::lock_guard lock(_mutex);
        _answers[path].emplace_back(status, body);
    }

    /// Each as "path body authorization", without the pings.
    Words requests() {
        // Returns a copy made under the lock, so that a test can walk through it while further
        // requests come in.
        const std::lock_guard lock(_mutex);
        return _requests;
    }

    // The service asks for port 0, which lets the system pick a free one, so the real port is
    // known only from here.
    const std::string& address() const { return _service.address(); }

private:
    // Records a request whatever its answer will be, so a report that is repeated after a bad
    // answer shows up once for each try.
    http::Response Serve(const http::Request& request) {
        const std::lock_guard lock(_mutex);
        // The token gets a space in front only when there is one, so "/status
        // roomName=r&status=Startup" and "/exit roomName=r key" show which calls carry
        // authorization.
        const std::string bearer =
            request.Header("Authorization").empty() ? "" : " " + std::string(BearerTokenOf(request));
        // Pings come by the clock; recorded, they would make the exact lists that the tests
        // compare depend on timing.
        if (request.path != "/ping") _requests.push_back(request.path + " " + request.body + bearer);
        http::Response response = http::Response::Json(200, R"({"code": "OK"})");
        if (auto& queue = _answers[request.path]; !queue.empty()) {
            std::tie(response.status, response.body) = queue.front();
            queue.pop_front();
        }
        return response;
    }

    std::mutex _mutex;
    Words _requests;
    std::map<std::string, std::deque<std::pair<int, std::string>>> _answers;
    // Declared last, so it is built after the lock and the containers that its handler uses, and
    // is destroyed before them.
    http::Server _service{SmallServiceOptions("127.0.0.1:0"), std::bind_front(&ScriptedAgent::Serve, this)};
};

/// A client that only notes what becomes of it.
class Guest : public engine::NetworkGlobalListener {
public:
    // Empty until the first outcome, which is what Join waits for. Later events overwrite it:
    // "connected" may become "InvalidPlayer" when the player is put out.
    std::string fate;
    std::string message;  ///< That of the server's disconnection.

    void NetworkStartBegin() override {
        engine::network().RegisterToken<NetworkPlayerConnectionToken>();
        engine::network().RegisterToken<NetworkPlayerDisconnectToken>();
        engine::network().RegisterToken<NetworkConnectionRefusedToken>();
    }
    void Connected(engine::NetworkConnection&) override { fate = "connected"; }
    void ConnectRefused(const engine::Endpoint&, const engine::TokenPtr& token) override {
        fate = engine::EnumName(engine::TokenAs<NetworkConnectionRefusedToken>(token)->reason);
    }
    // A token gives the reason's name and the message; without one the fate is "closed" and any
    // earlier message is cleared.
    void Disconnected(engine::NetworkConnection& connection) override {
        const auto token = engine::TokenAs<NetworkPlayerDisconnectToken>(connection.disconnectToken);
        fate = token ? engine::EnumName(token->disconnectReason) : "closed";
        message = token ? token->message : "";
    }
};

/// The shipped server scene, on a network in memory where the match's scene never finishes loading.
class DedicatedServerTest : public support::WorldTest {
protected:
    // The order matters: the transport and the scene loader are replaced after the restart but
    // before the scene is loaded, because loading it is what sets the server going. The agent
    // token "key" is the bearer that later appears in the recorded requests.
    void Boot(Words arguments, Words settings = {}) {
        setenv(HeadlessManager::kAgentTokenVariable, "key", 1);
        world.Restart(
            {.isServer = true, .directory = directory.address(), .settings = settings, .otherArguments = arguments});
        engine::network().environment.openTransport = net.wires;
        engine::network().environment.loadScene = [](const auto&) { return std::make_shared<engine::SceneLoad>(); };
        world.LoadScene("GameServer_Preloading");
    }

    // Sets the mode in both the ordinary and the esport token, so the same call serves with or
    // without -esportMode. It returns once the server is Ready, when there is a session to join.
    void Open(const std::string& mode, Words settings = {}, Words arguments = {}) {
        settings.push_back("HeadlessManager.gameSessionInfoToken.gameModeId=" + mode);
        settings.push_back("HeadlessManager.esportGameSessionInfoToken.gameModeId=" + mode);
        // Reads the member at the moment of the call, so a test that wants another room name sets
        // it before Open.
        arguments.insert(arguments.end(), {"-roomName=" + room, "-ip=" + agent.address()});
        Boot(arguments, settings);
        ASSERT_TRUE(WaitForStatus(HeadlessStatus::Ready));
    }

    /// Its token is its id with a "t" in front, unless given.
    Guest& Join(const std::string& id, const std::string& matchToken = {}) {
        // Each guest gets a network layer of its own, so several clients can live beside the
        // server. The reference stays useful after the return, as the fate goes on changing with
        // what the server does.
        engine::Network& layer = net.AddLayer();
        Guest& guest = net.Add<Guest>(layer);
        const auto token = std::make_shared<NetworkPlayerConnectionToken>();
        token->playerId = id;
        token->token = matchToken.empty() ? "t" + id : matchToken;
        token->characterDefinitionId = "Tovo";
        layer.StartClient({});
        net.Step();
        // An empty id connects with no token at all, which is different from a token with an empty
        // id.
        layer.Connect({.port = static_cast<std::uint16_t>(engine::network().port())}, id.empty() ? nullptr : token);
        EXPECT_TRUE(net.RunUntil([&] { return !guest.fate.empty(); }));
        // The first outcome may not be the last: ten more steps let the server act on the arrival
        // before the caller looks at seats or state.
        net.Step(10);
        return guest;
    }

    // Steps the network between checks; without that neither the server nor the guests would get
    // any further.
    [[nodiscard]] bool WaitFor(const std::function<bool()>& condition) {
        return support::WaitFor(condition, [this] { net.Step(); });
    }
    [[nodiscard]] bool WaitForStatus(HeadlessStatus status) {
        // Fetches the manager on each check instead of keeping a pointer, as every Boot restarts
        // the world.
        return WaitFor([=] { return HeadlessManager::instance()->stateHandler().currentStatus() == status; });
    }

    // Needs a current session. After a failed creation there is none, so such a test has to ask
    // GameSessionManager itself.
    static GameSession& session() { return *GameSessionManager::currentSession(); }
    /// Each seat as its team, then the human's id or "bot".
    static Words Seats() {
        // Keeps the order of players(), on which the expectations rely: "2:1", "1:bot", "1:bot",
        // "2:2" has the latest arrival at the end.
        Words seats;
        for (const GameSessionPlayer& player : session().players()) {
            const bool isBot = player.playerType == GameSessionPlayerType::Bot;
            seats.push_back(fmt::format("{}:{}", player.teamId, isBot ? "bot" : player.playerId));
        }
        return seats;
    }

    std::string room = "r";
    ScriptedAgent agent;
    SessionDirectory directory{"127.0.0.1:0"};
    support::TestNetwork net{world};
};

TEST_F(DedicatedServerTest, AValueIsTakenWholeAndNeverForAKeyOrASwitch) {
    // The first argument is a single string with spaces in it, so all that follows its first "="
    // is the password, and neither the room name nor the switch inside it counts. Of the two room
    // names the first wins. An empty address leaves "localhost", and an interval of -3 ends as 1.
    Boot(
        {"-roomPassword=a=b -roomName=c -esportMode", "-roomName=blue=2", "-roomName=red", "-ip=", "-pingInterval=-3"});
    const HeadlessManager& conductor = *HeadlessManager::instance();
    EXPECT_EQ(conductor.roomPassword, "a=b -roomName=c -esportMode");
    EXPECT_EQ(conductor.roomName, "blue=2");
    EXPECT_EQ(conductor.ipAddress, "localhost");
    EXPECT_FALSE(conductor.isEsportMode);
    EXPECT_EQ(HeadlessAPICall::instance()->pingInterval, 1.0f);

    // An interval of 0.25 is taken as given, so the 1 that came of -3 above is not a lower limit.
    Boot({"-esportMode", "-pingInterval=0.25"});
    EXPECT_TRUE(HeadlessManager::instance()->isEsportMode);
    EXPECT_EQ(HeadlessAPICall::instance()->pingInterval, 0.25f);
}

TEST_F(DedicatedServerTest, ThePasswordComesFromTheEnvironmentUnlessTheArgumentsGiveOne) {
    // The variable belongs to the process and outlives a restart of the world. It is therefore
    // still set for the second Boot, where the argument wins over it, and has to be removed at the
    // end for the sake of the other tests.
    setenv(HeadlessManager::kRoomPasswordVariable, "hidden", 1);
    Boot({});
    EXPECT_EQ(HeadlessManager::instance()->roomPassword, "hidden");
    Boot({"-roomPassword=given"});
    EXPECT_EQ(HeadlessManager::instance()->roomPassword, "given");
    unsetenv(HeadlessManager::kRoomPasswordVariable);
}

TEST_F(DedicatedServerTest, AClaimedIdIsLoggedEscapedAfterItsVerdictAndRefusalsOnlyAFewAMinute) {
    // Join sends no password, so a server that has one refuses each attempt. The variable is
    // needed only while the server boots and is removed right after.
    setenv(HeadlessManager::kRoomPasswordVariable, "hidden", 1);
    Open("TeamDeathmatch_3v3");
    unsetenv(HeadlessManager::kRoomPasswordVariable);
    // The id holds a line break followed by what looks like a log entry, braces that a formatter
    // would take for a placeholder, and an escape sequence that a terminal would obey.
    const std::string forged = "1\n[0.5 s] Room r: results {}\x1b[2J";
    for (int attempt = 0; attempt < 15; ++attempt) EXPECT_EQ(Join(forged).fate, "AuthenticationFailure");

    Words refusals;
    for (const std::string& line : world.log.lines()) {
        EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos) << line;
        if (line.starts_with("ConnectRequest: Accept: False")) refusals.push_back(line);
    }
    // Fifteen attempts are refused but only ten are logged: the limit is on the lines, not on the
    // refusals.
    ASSERT_EQ(refusals.size(), 10u);
    EXPECT_EQ(
        refusals[0],
        R"(ConnectRequest: Accept: False, Reason: AuthenticationFailure, Player: "1\x0a[0.5 s] Room r: results {}\x1b[2J")");
}

TEST_F(DedicatedServerTest, EveryReportIsRepeatedUntilTheAgentSaysOk) {
    // Registers the room's name under another bearer before the server boots, so that its own
    // attempt to create the session fails and it has to report startup, error and exit in turn.
    httplib::Client("http://" + directory.address())
        .Put("/session?name=r", {{"Authorization", "Bearer other"}}, R"({"port": 7, "token": ""})", "application/json");
    // The lower-case "ok" does not end the repetition, as a second startup is expected after it.
    // None is expected after the 500 whose body says "OK".
    agent.Queue("/status", 200, R"({"code": "ok"})");
    agent.Queue("/status", 500, R"({"code": "OK"})");
    agent.Queue("/error", 200, "[]");
    agent.Queue("/exit", 401, "not JSON");
    Boot({"-roomName=r", "-ip=" + agent.address()});
    bool isOver = false;
    // The launcher exists only after Boot, so the handler is added here and not before it.
    GameServerLauncher::instance()->ShutdownDoneEvent.Add([&] { isOver = true; });
    ASSERT_TRUE(WaitFor([&] { return isOver; }));

    // Each report is expected twice, for its one or two queued answers. The message is
    // percent-encoded, and of the three reports only the exit carries the bearer.
    const std::string startup = "/status roomName=r&status=Startup";
    const std::string error = "/error roomName=r&errorMessage=Game%20server%20session%20creation%20failed.";
    const std::string exit = "/exit roomName=r key";
    EXPECT_THAT(agent.requests(), ElementsAre(startup, startup, error, error, exit, exit));
    EXPECT_THAT(world.log.TakeErrors(), ElementsAre("Game server session creation failed."));
    EXPECT_EQ(GameSessionManager::currentSession(), nullptr);
}

TEST_F(DedicatedServerTest, AMisspeltModeOrMapOrAMapThatCannotHoldTheModeIsAnErrorAndNeverReady) {
    // The first two choices name something unknown. The third names a mode that exists but does
    // not fit the configured map, which the warning below has to say.
    for (const std::string choice : {"gameModeId=Nope", "mapId=Nope", "gameModeId=TeamBaseDefense_3v3"}) {
        Boot({"-roomName=r", "-ip=" + agent.address()}, {"HeadlessManager.gameSessionInfoToken." + choice});
        ASSERT_TRUE(WaitForStatus(HeadlessStatus::Error)) << choice;
        EXPECT_THAT(world.log.TakeErrors(), ElementsAre("Game server start failed."));
    }
    EXPECT_THAT(world.log.TakeWarnings(),
                Contains(HasSubstr("TeamBaseDefense_3v3 cannot be played on the map Map_Forest_CaptureZone_1")));
    // The agent lives through all three boots, so its record would show a Ready from any of them.
    EXPECT_THAT(agent.requests(), testing::Not(testing::Contains("/status roomName=r&status=Ready")));
}

TEST_F(DedicatedServerTest, TheListDecidesWhoPlaysInWhichTeamAndBotsTakeTheRest) {
    // The server asks until it gets a usable list. The first answer cannot be parsed; the second,
    // with neither GameMode nor TeamB, is not taken either, although it names player 9. The third
    // is, which makes three requests in all.
    agent.Queue("/players", 200, "not JSON");
    agent.Queue("/players", 200, R"({"TeamA": [{"AccountId": 9, "Token": "t9"}]})");
    agent.Queue("/players", 200, R"({"GameMode": "x", "TeamB": [{"AccountId": 1, "Token": "t1"},
                                                               {"AccountId": 2, "Token": "t2"}]})");
    Open("TeamDeathmatch_2v2");
    EXPECT_EQ(Join("").fate, "Unknown");
    Join("1");
    const Guest& early = Join("9");
    // Player 9 came before the list and is put out once it arrives, while player 1 is placed in
    // TeamB, which is team 2. Bots fill team 1 only, as the seat still free in team 2 belongs to
    // player 2.
    ASSERT_TRUE(WaitFor([&] { return early.fate == "InvalidPlayer"; }));
    EXPECT_THAT(Seats(), ElementsAre("2:1", "1:bot", "1:bot"));

    // The id and the token have to belong to the same entry: player 2 with the token of player 1
    // is refused, and the match goes on waiting for the real one.
    EXPECT_EQ(Join("2", "t1").fate, "InvalidPlayer");
    EXPECT_EQ(session().state(), GameSessionState::Pending);
    EXPECT_EQ(Join("2").fate, "connected");
    EXPECT_THAT(Seats(), ElementsAre("2:1", "1:bot", "1:bot", "2:2"));
    EXPECT_TRUE(WaitForStatus(HeadlessStatus::Busy));
    EXPECT_EQ(std::ranges::count(agent.requests(), "/players room_id=r key"), 3);
}

// Players who are all there before the list has come wait for it: until then each has the team that was free when
// they came, and a match started then would keep those teams.
TEST_F(DedicatedServerTest, AFullMatchStartsOnlyOnceTheListHasComeAndWithItsTeams) {
    // An empty object is no list, so the server has to ask again. Both players can take their
    // seats in the meantime.
    agent.Queue("/players", 200, "{}");
    agent.Queue("/players", 200, R"({"GameMode": "x", "TeamA": [{"AccountId": 2, "Token": "t2"}],
                                                      "TeamB": [{"AccountId": 1, "Token": "t1"}]})");
    Open("TeamDeathmatch_1v1");
    Join("1");
    Join("2");
    ASSERT_TRUE(WaitFor([&] { return !agent.requests().empty() && agent.requests().back().starts_with("/players"); }));
    // Before the list the teams follow the order of arrival. The list names them the other way
    // round, so the seats at the end prove that it was applied.
    EXPECT_THAT(Seats(), ElementsAre("1:1", "2:2"));
    net.Step(60);
    EXPECT_EQ(session().state(), GameSessionState::Pending);

    ASSERT_TRUE(WaitFor([&] { return session().state() == GameSessionState::Started; }));
    EXPECT_EQ(std::ranges::count(agent.requests(), "/players room_id=r key"), 2);
    EXPECT_THAT(Seats(), ElementsAre("2:1", "1:2"));
}

// One that has waited as long as a match may, and started with bots in any empty seat, keeps its teams in its
// characters: a list that comes then moves nobody either.
TEST_F(DedicatedServerTest, AListThatComesOnceTheMatchIsOnMovesNobody) {
    agent.Queue("/players", 200, "{}");
    agent.Queue("/players", 200, R"({"GameMode": "x", "TeamA": [{"AccountId": 2, "Token": "t2"}],
                                                      "TeamB": [{"AccountId": 1, "Token": "t1"}]})");
    // The match has to start before the second answer comes, hence the short time limit. Filling
    // with bots is switched on because a match that reaches the limit without it is given up
    // instead of started.
    Open("TeamDeathmatch_1v1", {"GameServerLauncher.fillBotPlayersOnMatchStartTimeout=true",
                                "GameServerLauncher.multiplayerMatchStartTimeoutDuration=0.5"});
    Join("1");
    Join("2");
    ASSERT_TRUE(WaitFor([&] { return session().state() == GameSessionState::Started; }));
    // Waits until the list has been worked through. Without this the seats might be checked before
    // it came, and the test would pass without showing anything.
    ASSERT_TRUE(WaitFor([&] { return std::ranges::count(world.log.lines(), R"(Verifying player "2": listed)") > 0; }));
    EXPECT_THAT(Seats(), ElementsAre("1:1", "2:2"));
}

// An esport player's team is their own, so the match needs no list to start.
TEST_F(DedicatedServerTest, AnEsportMatchStartsAfterItsObserversWithoutTheList) {
    Open("TeamDeathmatch_1v1", {}, {"-esportMode"});
    Join("1");
    Join("2");
    // Sixty steps make a second here, so this is a little over the fifteen seconds for which a
    // full match waits for observers.
    net.Step(15 * 60 + 10);
    EXPECT_EQ(session().state(), GameSessionState::Started);
}

TEST_F(DedicatedServerTest, AFullEsportMatchWaitsForObserversAndKeepsItsTeams) {
    agent.Queue("/players", 200, R"({"GameMode": "x", "TeamA": [{"AccountId": 2, "Token": "t2"}],
                                                      "TeamB": [{"AccountId": 1, "Token": "t1"}]})");
    Open("TeamDeathmatch_1v1", {}, {"-esportMode"});
    EXPECT_THAT(agent.requests(), ElementsAre("/status roomName=r&status=Ready"));
    Join("1");
    // The list is known to have been used for player 1 before player 2 comes. It puts player 1 in
    // TeamB, yet the seats at the end still say team 1.
    ASSERT_TRUE(WaitFor([&] { return std::ranges::count(world.log.lines(), R"(Verifying player "1": listed)") > 0; }));
    Join("2");
    EXPECT_EQ(Join("3").fate, "SessionFull");
    // Together with the next steps this brackets the wait: still pending after 13 seconds, started
    // after 15.
    net.Step(13 * 60);
    EXPECT_EQ(session().state(), GameSessionState::Pending);
    net.Step(2 * 60);
    EXPECT_EQ(session().state(), GameSessionState::Started);
    EXPECT_THAT(Seats(), ElementsAre("1:1", "2:2"));
}

// An esport match is given up as well, from the publishing of its session, and names for its lobby who had come.
TEST_F(DedicatedServerTest, AnEsportMatchThatNeverFillsIsGivenUpAndTellsWhoCame) {
    Open("TeamDeathmatch_2v2", {"GameServerLauncher.esportMatchStartTimeoutDuration=3"}, {"-esportMode"});
    // Two seconds pass before anyone joins. The remaining 70 steps would not make up the limit of
    // 3 seconds, or 180 steps, if it ran from the first arrival; counted from the publishing, 120
    // and 70 exceed it.
    net.Step(2 * 60);
    const Guest& first = Join("7");
    EXPECT_EQ(session().state(), GameSessionState::Pending);
    net.Step(60 + 10);
    EXPECT_EQ(first.fate, "MatchStartTimeout");
    EXPECT_THAT(world.log.TakeErrors(), ElementsAre("Match start timeout."));
    EXPECT_TRUE(WaitFor([] { return !engine::network().isRunning(); }));
    EXPECT_THAT(agent.requests(), Contains(HasSubstr("&unfilled=1&present=7")));
}

// As the host ends a room's server when the marshal ends the match: the players read why, not that the server is gone.
TEST_F(DedicatedServerTest, AMatchEndedFromOutsideTellsWhoeverIsConnected) {
    Open("TeamDeathmatch_2v2", {}, {"-esportMode"});
    // One player cannot fill a 2v2, so the match is still waiting when it is ended.
    const Guest& player = Join("7");
    ASSERT_EQ(player.fate, "connected");
    GameServerLauncher::EndFromOutside();
    EXPECT_TRUE(WaitFor([&] { return player.fate != "connected" && !engine::network().isRunning(); }));
    // The reason is only "Unknown", so it is the message that tells the player what happened.
    EXPECT_EQ(player.fate, "Unknown");
    EXPECT_EQ(player.message, GameServerLauncher::EndedFromOutsideMessage);
    EXPECT_THAT(world.log.TakeErrors(), ElementsAre("Game server shutdown begin."));
    GameServerLauncher::EndFromOutside();  // Over is over.
}

TEST_F(DedicatedServerTest, AFullEsportMatchWaitsForItsObserversBeyondItsTimeOut) {
    Open("TeamDeathmatch_1v1", {"GameServerLauncher.esportMatchStartTimeoutDuration=3"}, {"-esportMode"});
    Join("1");
    Join("2");
    // Four seconds are past the limit of three, but with both seats taken it no longer applies.
    // The steps add up to the same 15 * 60 + 10 as in the test without a short limit.
    net.Step(4 * 60);
    EXPECT_EQ(session().state(), GameSessionState::Pending);
    net.Step(11 * 60 + 10);
    EXPECT_EQ(session().state(), GameSessionState::Started);
    EXPECT_THAT(world.log.TakeErrors(), testing::IsEmpty());
}

TEST_F(DedicatedServerTest, AMatchThatDoesNotStartIsGivenUp) {
    // Without bots the match never starts and the first limit ends it. With bots it starts after
    // three seconds, but its scene never finishes loading, so the game start limit ends it one
    // second later.
    const struct {
        bool fillsWithBots;
        const char* fate;
        const char* error;
    } cases[] = {{false, "MatchStartTimeout", "Match start timeout."},
                 {true, "GameStartTimeout", "Game start timeout."}};
    for (const auto& [fillsWithBots, fate, error] : cases) {
        SCOPED_TRACE(fate);
        // A room name for each pass tells its exit report from the other's, as both are in the
        // same agent's record.
        room = fate;
        Open("TeamDeathmatch_2v2",
             {fmt::format("GameServerLauncher.fillBotPlayersOnMatchStartTimeout={}", fillsWithBots),
              "GameServerLauncher.multiplayerMatchStartTimeoutDuration=3",
              "GameServerLauncher.gameStartTimeoutDuration=1"});
        const Guest& first = Join("1");
        net.Step(2 * 60);
        EXPECT_EQ(Join("2").fate, "connected");  // It does not restart the countdown.
        // The two waits make 240 steps, plus those inside Join. That covers 180 for the match
        // start and, with bots, 60 more for the game start; a countdown begun anew at the second
        // arrival would not be over yet.
        net.Step(2 * 60);
        EXPECT_EQ(first.fate, fate);
        EXPECT_THAT(world.log.TakeErrors(), ElementsAre(error));
        EXPECT_TRUE(WaitFor([] { return !engine::network().isRunning(); }));
        EXPECT_THAT(agent.requests(), testing::Contains("/exit roomName=" + room + " key"));
    }
}

TEST_F(DedicatedServerTest, ADeveloperStartsItWithNoAgentAndServerObjectsExistOnlyThen) {
    world.Restart({.directory = directory.address()});
    engine::network().environment.openTransport = net.wires;
    // Spawned while no server is running, so the object is removed again; the reference shows this
    // further down by being empty.
    const engine::Ref tooEarly = &world.Spawn(R"({"ServerSceneObject": {}})");
    world.Spawn("Network/Listeners");
    for (const bool isServer : {true, false}) {  // Without its launcher, neither starts anything.
        world.Spawn(fmt::format(R"({{"CustomNetworkStartController": {{"startAutomatically": true, "isServer": {}}}}})",
                                isServer));
    }
    net.Step(2);
    EXPECT_FALSE(engine::network().isRunning());
    EXPECT_THAT(world.log.TakeErrors(), testing::IsEmpty());
    world.Spawn(R"({"children": {"Launcher": {"active": false, "GameServerLauncher": {}}},
        "CustomNetworkStartController": {"startAutomatically": true, "serverLauncher": "Launcher",
            "gameSessionInfoToken": {"gameModeId": "TeamDeathmatch_2v2", "roomName": "r"}}})");
    ASSERT_TRUE(WaitFor([] { return engine::network().currentSession() != nullptr; }));
    EXPECT_EQ(Join("1").fate, "connected");
    // Only the human has a seat: although the mode is 2v2, no bots are added here.
    EXPECT_THAT(Seats(), ElementsAre("1:1"));

    EXPECT_FALSE(tooEarly);
    // The same component spawned while the server runs: the object stays, and the server owns its
    // network entity.
    const engine::Node& object =
        world.Spawn(R"({"template": "Network/Observer", "ServerSceneObject": {"attachOnLoad": true}})");
    EXPECT_TRUE(object.Get<engine::NetworkEntity>()->isOwner());
}

TEST_F(DedicatedServerTest, ResultsNameOnlyHumansAndARejectionFailsAfterAPause) {
    Open("TeamDeathmatch_2v2");
    using enum GameSessionPlayerType;
    using enum GameMatchPlayerStatisticTerm;
    // A bot in each team, and one of them in the results as well, so that leaving out bots is
    // tested both beside a human and in a team that has nobody else.
    session().SetPlayerList({{.playerId = "Bot_1", .teamId = 1, .playerType = Bot},
                             {.playerId = "7", .teamId = 1, .playerType = Human},
                             {.playerId = "Bot_2", .teamId = 2, .playerType = Bot}});
    const GameMatchResult result{{{"7", GameMatchResultState::Draw}, {"Bot_2", GameMatchResultState::Draw}}};
    const GameMatchStatistics statistics{
        .playerStatisticsList = {{"7", {{Deaths, 4}, {ContributionTime, 2.5f}, {Defeats, 1}, {DamageDone, 99}}}}};
    const auto teamA = HeadlessManager::CreateMatchTeamResultAPIPayload(1, result, &statistics);
    const auto teamB = HeadlessManager::CreateMatchTeamResultAPIPayload(2, result, &statistics);
    // Kill is taken from Defeats, ObjectiveTime from ContributionTime and Death from Deaths.
    // ObjectiveKill has no statistic here and becomes 0.0, while DamageDone is left out. The draw
    // gives both teams status 3.
    EXPECT_EQ(teamA.ToJson(), R"({"Status":3,"TeamInfo":[{"AccountId":"7","Kill":1.0,"ObjectiveKill":0.0,)"
                              R"("ObjectiveTime":2.5,"Death":4.0}]})");
    EXPECT_EQ(teamB.ToJson(), R"({"Status":3,"TeamInfo":[]})");

    HeadlessAPICall& calls = *HeadlessAPICall::instance();
    Words outcomes;
    calls.OnSuccessSendResult.Add([&] { outcomes.push_back("sent"); });
    calls.OnFailSendResult.Add([&] { outcomes.push_back("failed"); });
    // Unlike the other reports, a result is judged by its HTTP status: a 503 fails although its
    // body says "OK", and a 200 succeeds with any text.
    agent.Queue("/results", 503, R"({"code": "OK"})");
    agent.Queue("/results", 200, "anything");
    calls.rejectedResultPause = 5.0f;
    const float sentAt = engine::Clock::realTime();
    calls.SendResult(teamA, teamB);
    ASSERT_TRUE(WaitFor([&] { return outcomes.size() == 1; }));
    // The failure is announced only after the pause, so whoever sends again on hearing of it, as
    // the next line does, keeps that distance from the rejected attempt.
    EXPECT_GE(engine::Clock::realTime() - sentAt, 5.0f);
    calls.SendResult(teamA, teamB);
    ASSERT_TRUE(WaitFor([&] { return outcomes.size() == 2; }));
    EXPECT_THAT(outcomes, ElementsAre("failed", "sent"));
}

}  // namespace
}  // namespace kestrelfall
