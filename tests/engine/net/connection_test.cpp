/*
 * Checks how a network layer starts, joins, loses its peer and shuts down, and in which order it
 * reports this. Each player writes its callbacks as lines in a diary and hands every line to
 * onLine, which lets a test act from inside a callback. The tests then step the simulated network
 * and compare whole diaries, so a missing, repeated or misplaced callback fails them.
 */
#include "engine/net/yard.h"

namespace yard {
namespace {

using ConnectionTest = YardTest;

TEST_F(ConnectionTest, StartsAgainInEitherRoleAndReportsAFailedStartLater) {
    Player& player = AddPlayer();
    // The listener removes and adds itself while it is being called. A single StartDone in the
    // diary shows that this does not get it called twice.
    player.onLine = [&](const std::string& line) {
        if (line != "StartDone") return;
        network().RemoveGlobalListener(player);
        network().AddGlobalListener(player);
    };
    player.layer->StartServer({.port = 7000});
    EXPECT_THAT(player.TakeDiary(), ElementsAre("StartBegin"));
    net.Step(2);
    EXPECT_THAT(player.TakeDiary(), ElementsAre("StartDone"));

    Player& rival = AddPlayer();
    // A port that is already taken raises nothing here. The failure comes as a callback in the
    // next step, after StartBegin.
    rival.layer->StartServer({.port = 7000});
    net.Step();
    EXPECT_THAT(rival.diary, ElementsAre("StartBegin", "StartFailed"));
    EXPECT_FALSE(rival.layer->isRunning());

    player.layer->StartClient({});
    // Starting while running ends the old role first. Both shutdown lines are there without a step
    // in between.
    EXPECT_THAT(player.TakeDiary(), ElementsAre("ShutdownBegin Disconnected", "ShutdownDone", "StartBegin"));
    EXPECT_TRUE(player.layer->isClient());
    EXPECT_THROW(player.layer->LoadScene("Yard"), NetworkException);

    player.setEnabled(false);
    net.Step();
    EXPECT_THAT(player.diary, IsEmpty());
}

TEST_F(ConnectionTest, ARefusedOrFailedJoinLeavesTheClientRunning) {
    const LinkConditions lossy{.delayMs = 50, .lossPercent = 25};
    StartServer();
    Player& client = Knock("villain", {.link = lossy});
    ASSERT_TRUE(net.RunUntil([&] { return !client.diary.empty(); }));
    EXPECT_THAT(client.TakeDiary(), ElementsAre("Refused go away"));

    const Endpoint there{.port = static_cast<std::uint16_t>(server->layer->port())};
    // Nobody listens on port 9, while the server sees the second request and leaves it open. Both
    // end in ConnectFailed, and the client needs no new StartClient before it tries again.
    for (const auto& [endpoint, name] : {std::pair(Endpoint{.port = 9}, "lost"), {there, "unanswered"}}) {
        client.layer->Connect(endpoint, MakeNote(name));
        ASSERT_TRUE(net.RunUntil([&] { return !client.diary.empty(); }, 11));
        EXPECT_THAT(client.TakeDiary(), ElementsAre("ConnectFailed"));
    }

    client.layer->Connect(there, MakeNote("friend"));
    ASSERT_TRUE(net.RunUntil([&] { return client.layer->isConnected(); }));
    // One request per attempt, although a quarter of the packets are lost: a repeated packet must
    // not have the same client judged twice.
    EXPECT_THAT(server->diary,
                ElementsAre("Request villain", "Request unanswered", "Request friend", "Connected friend"));
}

TEST_F(ConnectionTest, EachAcceptedClientIsConnectedBeforeTheNextIsJudged) {
    StartServer();
    Player& first = AddPlayer();
    Player& second = AddPlayer();
    for (Player* client : {&first, &second}) {
        client->layer->StartClient({});
        client->layer->Connect({.port = static_cast<std::uint16_t>(server->layer->port())}, MakeNote("twin"));
    }
    ASSERT_TRUE(net.RunUntil([&] { return !server->diary.empty(); }));
    // Both clients knock before the first step, so the server handles them in one go. Judging both
    // first would give Request, Request, Connected, Connected, and a limit on players could not
    // count the first when it judged the second.
    EXPECT_THAT(server->diary, ElementsAre("Request twin", "Connected twin", "Request twin", "Connected twin"));
}

TEST_F(ConnectionTest, AClientDisconnectedInsideConnectedGetsItsTokenAndShutsDown) {
    StartServer();
    Ref<NetworkConnection> connection;
    server->onLine = [&](const std::string& line) {
        if (line != "Connected ann") return;
        connection = ConnectionOf("ann");
        server->Send(7, GlobalEventTargets::Others);
        // Disconnect is called while the list of connections is being walked, so it must not
        // remove entries on the spot. The check below shows that its callback is put off as well.
        for (NetworkConnection* each : network().connections()) each->Disconnect(MakeNote("not on the list"));
        EXPECT_EQ(server->diary.back(), line);
    };
    Player& ann = Knock("ann", {.link = {.delayMs = 100, .jitterMs = 50, .lossPercent = 25}});
    ASSERT_TRUE(net.RunUntil([&] { return !ann.layer->isRunning(); }));

    EXPECT_THAT(ann.diary, ElementsAre("Connected ann", "Disconnected ann Disconnected not on the list",
                                       "ShutdownBegin Disconnected", "ShutdownDone"));
    EXPECT_THAT(ann.shouts, ElementsAre(7));
    EXPECT_EQ(server->diary.back(), "Disconnected ann Disconnected not on the list");
    // wasSet tells a reference whose target is gone from one that was never filled.
    EXPECT_TRUE(connection.wasSet() && !connection);
}

TEST_F(ConnectionTest, ASilentPeerIsDroppedWithinFiveSecondsAndLosesControl) {
    StartServer();
    Player& ann = Join("ann");
    Player& bob = Join("bob");
    Walker& walker = Spawn();
    walker.entity()->AssignControl(ConnectionOf("ann"));
    // Control has to be gone before the callback runs, so that a listener never sees an entity
    // still held by the lost connection.
    server->onLine = [&](const std::string&) { EXPECT_EQ(walker.entity()->controller(), nullptr); };

    net.Freeze(*ann.layer);
    // 240 frames of silence are borne and 300 are not. Bob, who is not frozen, must not appear in
    // the server's diary.
    net.Step(4 * 60);
    EXPECT_THAT(server->diary, IsEmpty());
    net.Step(60);
    EXPECT_THAT(server->diary, ElementsAre("Disconnected ann Timeout -"));

    net.Freeze(*server->layer);
    net.Step(5 * 60);
    EXPECT_THAT(bob.diary, ElementsAre("Disconnected bob Timeout -", "ShutdownBegin Timeout", "ShutdownDone"));
}

TEST_F(ConnectionTest, BothShutdownsDeliverWhatWasSentAndBearASecondRequest) {
    // The test calls outer, and every diary line then calls inner, so the second request comes
    // both at the beginning and at the end of the shutdown. Only a plain Shutdown inside another
    // leaves the layer running after the call.
    const struct {
        void (Network::*outer)();
        void (Network::*inner)();
        bool isDoneAtOnce;
    } cases[] = {{&Network::Shutdown, &Network::Shutdown, false},
                 {&Network::Shutdown, &Network::ShutdownImmediate, true},
                 {&Network::ShutdownImmediate, &Network::Shutdown, true},
                 {&Network::ShutdownImmediate, &Network::ShutdownImmediate, true}};
    for (const auto& [outer, inner, isDoneAtOnce] : cases) {
        StartServer();
        Player& ann = Join("ann");
        Walker& walker = Spawn();
        server->onLine = [&](const std::string&) { (network().*inner)(); };
        server->Send(7, GlobalEventTargets::Others);
        ConnectionOf("ann").Disconnect(MakeNote("closing"));

        (server->layer->*outer)();
        EXPECT_EQ(server->layer->isRunning(), !isDoneAtOnce);
        net.Step(15);
        EXPECT_THAT(server->diary, ElementsAre("ShutdownBegin Disconnected", "ShutdownDone"));
        EXPECT_THAT(walker.diary, Contains("Detached, stopped"));
        EXPECT_THAT(ann.shouts, ElementsAre(7));
        // Ann is told the reason given to Disconnect, not that of the shutdown that followed at
        // once.
        EXPECT_THAT(ann.diary, Contains("Disconnected ann Disconnected closing"));
    }
}

TEST_F(ConnectionTest, AnyCallbackMayShutTheLayerDownAndStartItAgain) {
    const struct {
        bool onServer;
        std::string trigger;
    } cases[] = {{true, "Request ann"},
                 {true, "Connected ann"},
                 {true, "Arrived ann"},
                 {false, "Connected ann"},
                 {false, "Loaded Yard by day"}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.trigger);
        StartServer();
        Spawn();
        Player& ann = Knock("ann");
        Player& restarter = each.onServer ? *server : ann;
        restarter.onLine = [&](const std::string& line) {
            // Inside a callback network() is the layer that reports, so the restarter shuts down
            // its own layer and starts it as a client, even where it was the server.
            if (line == each.trigger) network().StartClient({});
        };
        net.Step(30);
        // The lambda refers to cases, which ends with the test body, so it must not be called
        // after that.
        restarter.onLine = nullptr;
        EXPECT_EQ(restarter.diary.back(), "StartDone");
        EXPECT_FALSE(server->layer->isConnected() || ann.layer->isConnected());
    }
}

}  // namespace
}  // namespace yard
