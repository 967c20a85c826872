/*
 * Checks what clients see of the server's entities, states, events, scenes and clock, and how
 * hitboxes are found where they were in the past. A test changes the server's copy of a walker,
 * steps the simulated network and looks at the copy with the same number on a client. Diaries give
 * the order of callbacks, byte counts show what was sent, and fixed random seeds or no faults at
 * all keep the links predictable. Calls made outside a callback need a Network::Scope to choose
 * the layer they act on.
 */
#include "engine/net/hitbox.h"
#include "engine/net/yard.h"
#include "support/allocations.h"

namespace yard {
namespace {

using ReplicationTest = YardTest;
using support::IsNear;

TEST_F(ReplicationTest, ALateJoinerGetsSceneEntitiesAndStatesAndControlPassesToTheServerAndBack) {
    StartServer();
    const auto note = MakeNote("at first");
    Walker& walker = Spawn(note);
    Walker& sleeper = Spawn();
    walker.entity()->TakeControl();
    walker.move = Vec3(0.1f, 0, 0);
    walker.state().hp = 70;
    sleeper.state().stance = 3;
    // An inactive entity is sent like any other: ann finds it as walker 2 with its stance.
    sleeper.node().SetActive(false);
    net.Step(20);
    walker.move.reset();
    // The note is written out when the entity is sent, not when it is spawned, so a late joiner
    // reads the new text while the server's own walker attached with the old one.
    note->text = "by now";

    server->onLine = [&](const std::string& line) {
        // Control given on arrival travels with the creation, so ann's copy is in control from the
        // moment it attaches.
        if (line == "Arrived ann") walker.entity()->AssignControl(ConnectionOf("ann"));
    };
    Player& ann = Knock("ann", {.link = {.delayMs = 50}});
    ASSERT_TRUE(net.RunUntil([&] { return ann.walker(1); }));
    Walker& mine = *ann.walker(1);
    EXPECT_THAT(ann.diary, ElementsAre("Connected ann", "Loaded Yard by day"));
    EXPECT_THAT(mine.diary, ElementsAre("Attached by now, in control", "ControlGained", "FirstFrame"));
    // 20 steps of 0.1 took the walker to 2 before ann joined.
    EXPECT_THAT(mine.node().position(), IsNear(Vec3(2, 0, 0)));
    EXPECT_EQ(mine.state().hp, 70);
    EXPECT_EQ(ann.walker(2)->state().stance, 3);

    // Moves for 10 frames of 0.1, which is one unit, then waits 60 frames for both copies to
    // settle on the same place.
    const auto walk = [&](Walker& driver, Vec3 move, Vec3 expected) {
        driver.move = move;
        net.Step(10);
        driver.move.reset();
        net.Step(60);
        EXPECT_THAT(walker.node().position(), IsNear(expected));
        EXPECT_THAT(mine.node().position(), IsNear(expected));
    };
    walk(mine, {0, 0, 0.1f}, {2, 0, 1});

    // What is under way at a hand-over is dropped, and what the controller wrote gives way to the server's.
    mine.state().stance = 9;
    // This move is still set when control goes, yet y stays 0 on both copies: ann's commands count
    // for nothing once the server has taken over.
    mine.move = Vec3(0, 0.1f, 0);
    walker.entity()->TakeControl();
    walk(walker, {0.1f, 0, 0}, {3, 0, 1});
    EXPECT_EQ(mine.diary.back(), "ControlLost");
    EXPECT_EQ(mine.state().stance, 0);

    // The upward move from before is still set and would drive the walker as soon as control came
    // back.
    mine.move.reset();
    walker.entity()->AssignControl(ConnectionOf("ann"));
    ASSERT_TRUE(net.RunUntil([&] { return mine.entity()->hasControl(); }));
    walk(mine, {0, 0, 0.1f}, {3, 0, 2});
    EXPECT_THAT(walker.diary, ElementsAre("Attached at first", "ControlGained", "FirstFrame", "ControlLost",
                                          "ControlGained", "ControlLost"));
    // Neither hand-over counts as a correction, as no command that the server ran ended elsewhere
    // than ann had foreseen.
    EXPECT_EQ(mine.corrections, 0);
}

TEST_F(ReplicationTest, AHeldSceneLoadLetsEventsFlowButNoEntities) {
    StartServer();
    Spawn();
    Player& ann = Knock("ann", {.disableAutoSceneLoading = true});
    net.Step(20);
    server->Send(1, GlobalEventTargets::Others);
    net.Step(20);
    EXPECT_THAT(ann.TakeDiary(), ElementsAre("Connected ann"));
    EXPECT_THAT(ann.shouts, ElementsAre(1));
    EXPECT_EQ(ann.walker(1), nullptr);

    ann.layer->LoadServerScene();
    ASSERT_TRUE(net.RunUntil([&] { return ann.walker(1); }));

    server->layer->LoadScene("Field");
    net.Step(20);
    // The hold applies to each scene anew. The walker of the old scene goes, but nothing of Field
    // is loaded until ann asks for it.
    EXPECT_EQ(ann.walker(1), nullptr);
    EXPECT_THAT(ann.diary, ElementsAre("Loaded Yard by day"));
    EXPECT_THROW(server->layer->LoadScene("Nowhere"), NetworkException);
}

TEST_F(ReplicationTest, TheProcessLayerLoadsTheRealSceneAndReportsItEvenAfterLosingTheServer) {
    world.AddFile("scenes/Yard.json", R"({"children": {"Gate": {"Walker": {}}}})");
    StartServer();
    // A real scene load destroys the nodes of the scene before it. Both players have to be kept,
    // or the test would lose its server and its diary.
    server->node().KeepAcrossScenes();
    Player& ann = world.Add<Player>();
    ann.node().KeepAcrossScenes();
    network().environment.setUpSchema = SetUpSchema;
    network().environment.openTransport = net.wires;
    network().StartClient({.disableAutoSceneLoading = true});
    network().Connect({.port = static_cast<std::uint16_t>(server->layer->port())}, nullptr);
    net.Step(20);

    ann.onLine = [](const std::string& line) {
        // The scene's own objects must have had their first frame by the time the load is
        // reported.
        if (line.starts_with("Loaded")) EXPECT_THAT(FindInScenes<Walker>()->diary, ElementsAre("FirstFrame"));
    };
    network().LoadServerScene();
    // No step comes between the request and the loss of the server, so the load has to finish and
    // be reported without a connection.
    server->layer->ShutdownImmediate();
    net.Step(5);
    EXPECT_EQ(scenes::activeName(), "Yard");
    EXPECT_FALSE(network().isConnected());
    EXPECT_EQ(ann.diary.back(), "Loaded Yard by day");
}

TEST_F(ReplicationTest, CreationEventsAndDestructionKeepTheirOrderAndWaitForTheFirstFrame) {
    StartServer();
    Player& ann = Join("ann");
    const auto shoutAbout = [&](Walker& walker, std::string text) {
        const Network::Scope scope(*server->layer);
        auto shout = Shout::Create(GlobalEventTargets::Others);
        shout.about = walker.entity();
        shout.text = std::move(text);
        shout.Send();
    };
    // The number is used up although the entity never travels. The next walker is therefore 2, and
    // ann has no walker 1.
    Spawn().node().DestroyNow();  // Gone before it was sent.
    Walker& walker = Spawn();
    shoutAbout(walker, "born");
    ASSERT_TRUE(net.RunUntil([&] { return !ann.shouts.empty(); }));
    EXPECT_EQ(ann.walker(1), nullptr);
    const Ref<Walker> proxy = ann.walker(2);
    // The event was sent right after the spawn, but it waits until the new copy has attached and
    // had its first frame.
    EXPECT_THAT(proxy->diary, ElementsAre("Attached -", "FirstFrame", "Shout born"));

    shoutAbout(walker, "dying");
    walker.node().DestroyNow();
    // Only the server ticks here, so the event and the destruction wait for ann together. Her
    // single Receive must hand over the event before it detaches the walker.
    for (int tick = 0; tick < 3; ++tick) {
        server->layer->Receive();
        server->layer->Tick();
    }
    ann.layer->Receive();
    EXPECT_THAT(proxy->diary, ElementsAre("Attached -", "FirstFrame", "Shout born", "Shout dying", "Detached"));
    // Detaching happens within Receive, but the node itself lives until the next step.
    net.Step();
    EXPECT_FALSE(proxy);
}

TEST_F(ReplicationTest, GlobalEventsReachTheirTargetsOnce) {
    StartServer();
    Player* const players[] = {server, &Join("ann"), &Join("bob")};
    using enum GlobalEventTargets;
    const struct {
        int sender;
        GlobalEventTargets targets;
        // One digit per player gives how often that player heard the event. When ann sends to
        // Others, "101" means the server and bob but not ann. AllClients does include a client
        // that sends.
        std::string_view heard;  // By the server, ann and bob.
    } cases[] = {{0, Everyone, "111"},   {0, Others, "011"},   {0, OnlyServer, "100"}, {0, AllClients, "011"},
                 {0, OnlySelf, "100"},   {1, Everyone, "111"}, {1, Others, "101"},     {1, OnlyServer, "100"},
                 {1, AllClients, "011"}, {1, OnlySelf, "010"}};
    const auto takeHeard = [&] {
        net.Step(10);
        std::string heard;
        // exchange empties the list for the next case. An event that came twice would show as a 2,
        // so the digits also rule out duplicates.
        for (Player* player : players) heard += std::to_string(std::exchange(player->shouts, {}).size());
        return heard;
    };
    for (const auto reliability : {EventReliability::ReliableOrdered, EventReliability::Unreliable}) {
        for (const auto& [sender, targets, heard] : cases) {
            players[sender]->Send(1, targets, reliability);
            EXPECT_EQ(takeHeard(), heard) << sender << " to " << static_cast<int>(targets);
        }
    }
    const Network::Scope scope(*server->layer);
    Shout::Create(ConnectionOf("bob")).Send();
    EXPECT_EQ(takeHeard(), "001");
}

TEST_F(ReplicationTest, EntityEventsReachTheirTargets) {
    StartServer();
    Player* const players[] = {server, &Join("ann"), &Join("bob")};
    NetworkEntity& entity = *Spawn().entity();
    entity.AssignControl(ConnectionOf("ann"));
    net.Step(10);

    using enum EntityEventTargets;
    // The server owns the entity, ann controls it and bob does neither, so each digit stands for
    // one of the three roles.
    const std::pair<EntityEventTargets, std::string_view> cases[] = {{Everyone, "111"},
                                                                     {EveryoneExceptOwner, "011"},
                                                                     {EveryoneExceptController, "101"},
                                                                     {OnlyController, "010"},
                                                                     {OnlyOwner, "100"},
                                                                     {OnlySelf, "100"},
                                                                     {EveryoneExceptOwnerAndController, "001"},
                                                                     {OnlyControllerAndOwner, "110"}};
    const Network::Scope scope(*server->layer);
    const auto send = [&](EntityEventTargets targets) {
        Nudge::Create(entity, targets).Send();
        net.Step(5);
        std::string heard;
        for (Player* player : players) heard += std::to_string(std::exchange(player->walker(1)->nudges, {}).size());
        return heard;
    };
    for (const auto& [targets, heard] : cases) EXPECT_EQ(send(targets), heard) << static_cast<int>(targets);

    // A disabled component hears nothing, though its entity is still there and the event is sent
    // to everyone.
    players[2]->walker(1)->setEnabled(false);
    EXPECT_EQ(send(Everyone), "110");
}

TEST_F(ReplicationTest, OnlyChangesTravelAndRaiseCallbacksOnEveryPeer) {
    StartServer();
    Player& ann = Join("ann");
    Walker& walker = Spawn();
    net.Step(30);
    std::vector<float> heard;
    for (Walker* each : {&walker, ann.walker(1)}) {
        each->state().AddCallback("hp", each, [&, each] { heard.push_back(each->state().hp); });
    }
    const auto bytesToWrite = [&](float hp) {
        const std::int64_t before = server->layer->traffic().sentBytes;
        walker.state().hp = hp;
        // The same number of frames each time lets the byte counts be compared: what is sent
        // anyway cancels out, and only the property makes a difference.
        net.Step(24);
        return server->layer->traffic().sentBytes - before;
    };
    // hp is 0 already, so this write changes nothing. It gives the cost of an idle stretch and
    // raises no callback, as the first entry heard is a 5.
    const std::int64_t idle = bytesToWrite(0);
    EXPECT_GT(bytesToWrite(5), idle);
    EXPECT_EQ(bytesToWrite(5), idle);
    EXPECT_THAT(heard, ElementsAre(5, 5));

    // A callback that writes a property before its own, in the same state, has that change travel too.
    walker.state().AddCallback("stance", &walker, [&] { walker.state().hp = 10.0f * walker.state().stance; });
    walker.state().stance = 2;
    net.Step(24);
    EXPECT_EQ(ann.walker(1)->state().hp, 20);
    // The server's stance of 2 sets hp to 10 * 2 = 20. That raises the hp callback on the server,
    // and once more on ann's copy when the change arrives.
    EXPECT_THAT(heard, ElementsAre(5, 5, 20, 20));
}

TEST_F(ReplicationTest, APoseArrivesToTheBitThoughOnlyTheNumbersThatChangeTravel) {
    StartServer();
    Player& ann = Join("ann", {.link = {.delayMs = 40, .jitterMs = 20, .lossPercent = 20, .seed = 3}});
    Walker& walker = Spawn();
    net.Step(30);
    Node& pose = walker.node();
    const auto bytesToMove = [&](Vec3 step, float degrees) {
        const std::int64_t before = server->layer->traffic().sentBytes;
        for (int frame = 0; frame < 60; ++frame) {
            pose.setLocalPosition(pose.localPosition() + step);
            pose.setLocalRotation(pose.localRotation() * AngleAxis(degrees, kUp));
            net.Step();
        }
        return server->layer->traffic().sentBytes - before;
    };
    // Compares bytes, because == takes -0.0 and 0.0 for equal.
    const auto bitsOf = [](const auto& value) {
        std::array<std::uint8_t, sizeof value> bits;
        std::memcpy(bits.data(), &value, sizeof value);
        return bits;
    };
    const auto arrives = [&] {
        net.Step(60);
        // Looks at the replicated state and not at the node, whose pose is drawn between updates.
        const WalkerState& proxy = ann.walker(1)->state();
        return bitsOf(proxy.transform.position()) == bitsOf(pose.localPosition()) &&
               bitsOf(proxy.transform.rotation()) == bitsOf(pose.localRotation());
    };
    const std::int64_t straight = bytesToMove(Vec3(0.1f, 0, 0), 0);
    EXPECT_TRUE(arrives());
    // Moving along three axes and turning about the up axis changes three numbers of the position
    // and two of the quaternion, five in place of the one that changed before.
    const std::int64_t everyWay = bytesToMove(Vec3(0.1f, 0.1f, -0.1f), 3);
    EXPECT_TRUE(arrives());
    EXPECT_GT(everyWay - straight, 15 * 4 * 4);  // Four numbers more in most of some twenty updates.
    // A negative zero and a number below the smallest normal float are lost if the sender compares
    // with == or flushes tiny values.
    pose.setLocalPosition(Vec3(-0.0f, 1e-40f, 0));
    // A quaternion and its negative are the same rotation, so flipping the sign on the way would
    // go unseen except in the bits.
    pose.setLocalRotation(Quat(-1, 0, -0.0f, 0));
    EXPECT_TRUE(arrives());
}

TEST_F(ReplicationTest, AProxyGlidesThroughJitterToWhereTheServerWasAndSnapsOverALongJump) {
    StartServer();
    Player& ann = Join("ann", {.link = {.delayMs = 50, .jitterMs = 20, .lossPercent = 2}});
    Walker& walker = Spawn();
    walker.entity()->TakeControl();
    walker.move = Vec3(0.1f, 0, 0);
    const int startFrame = server->layer->serverFrame();
    net.Step(240);

    const Node& proxy = ann.walker(1)->node();
    for (int frame = 0; frame < 300; ++frame) {
        const float before = proxy.position().x;
        net.Step();
        ASSERT_NEAR(proxy.position().x - before, 0.1f, 0.011f) << frame;
        // The proxy stands where the walker was at the frame that ann's clock shows: 100 frames
        // after the start it is at 10, give or take about half a frame's move.
        ASSERT_NEAR(proxy.position().x, 0.1f * static_cast<float>(ann.layer->serverFrame() - startFrame), 0.06f);
    }
    EXPECT_LT(server->layer->serverFrame() - ann.layer->serverFrame(), 15);

    walker.node().setPosition(walker.node().position() + Vec3(0, 11, 0));
    ASSERT_TRUE(net.RunUntil([&] { return proxy.position().y != 0; }));
    // The first height other than 0 is already the full 11. A glide would have shown a value in
    // between.
    EXPECT_EQ(proxy.position().y, 11);
}

TEST_F(ReplicationTest, EachEndSaysHowFarAheadItsNextSendingFrameIs) {
    // A layer that was never started answers 1.
    EXPECT_EQ(AddPlayer().layer->framesToNextSend(), 1);
    StartServer({.serverSendInterval = 5});
    Player& ann = Join("ann", {.clientSendInterval = 3});
    for (const auto& [layer, interval] : {std::pair(server->layer, 5), std::pair(ann.layer, 3)}) {
        std::vector<int> ahead;
        for (int frame = 0; frame < 2 * interval; ++frame) {
            // Has to be read before the step, as it foretells what that step will do.
            ahead.push_back(layer->framesToNextSend());
            const std::int64_t before = layer->traffic().sentBytes;
            net.Step();
            // A frame that sends is one that was said to be next.
            EXPECT_EQ(layer->traffic().sentBytes > before, ahead.back() == 1) << frame;
        }
        // The count runs down from the interval to 1 and starts over. Two whole rounds hold each
        // value twice wherever they begin: with 3, for example, 2, 1, 3, 2, 1, 3.
        EXPECT_EQ(std::ranges::count(ahead, interval), 2);
        EXPECT_EQ(std::ranges::count(ahead, 1), 2);
    }
}

TEST_F(ReplicationTest, TheClientsClockRidesOutAStallOfEitherEnd) {
    StartServer();
    Player& ann = Join("ann");
    for (Network* stalled : {server->layer, ann.layer}) {
        net.Freeze(*stalled);
        for (int frame = 0; frame < 8 * 60; ++frame) {
            // The stall lasts 90 frames and leaves 390 to recover. Ann's clock may stand still or
            // hurry in that time, but it must not run backwards.
            if (frame == 90) net.Thaw(*stalled);
            const int before = ann.layer->serverFrame();
            net.Step();
            ASSERT_GE(ann.layer->serverFrame(), before);
        }
        // In the end ann's clock is 4 to 10 frames behind the server's again.
        EXPECT_NEAR(server->layer->serverFrame() - ann.layer->serverFrame(), 7, 3);
    }
}

TEST_F(ReplicationTest, RaysMeetHitboxesWhereTheyWere) {
    // Sending every frame keeps a pose for every frame, so the runner's jump below falls between
    // two frames and is not spread over several.
    StartServer({.serverSendInterval = 1});
    const auto add = [&](HitboxShape shape, Vec3 position) -> NetworkHitbox& {
        auto& hitbox = net.Add<NetworkHitbox>(*server->layer);
        hitbox.shape = shape;
        hitbox.node().setPosition(position);
        return hitbox;
    };
    NetworkHitbox& far = add(HitboxShape::Box, {0, 0, 9});
    // Turned by 45 degrees, the box shows an edge to the ray. Half its diagonal is 0.707, so it is
    // met at 9 - 0.707 = 8.293.
    far.node().setRotation(FromEuler(0, 45, 0));
    NetworkHitbox& runner = add(HitboxShape::Capsule, {0, 0, 5});
    // Lies behind the origin, so the forward rays must not find it.
    add(HitboxShape::Sphere, {0, 0, -3});
    net.Step(3);
    const int then = server->layer->serverFrame();
    runner.node().setPosition({4, 0, 5});
    net.Step(10);

    const auto distances = [&](Vec3 origin, Vec3 direction, int frame) {
        std::vector<float> found;
        for (const HitboxHit& hit : server->layer->RaycastAll({origin, direction}, frame))
            found.push_back(hit.distance);
        return found;
    };
    const auto near = [](float distance) { return testing::FloatNear(distance, 0.001f); };
    // Distances are in world units even for a direction of length 3. The capsule's radius of 0.5
    // puts the nearer hit at 5 - 0.5 = 4.5.
    EXPECT_THAT(distances({}, kForward * 3.0f, then), ElementsAre(near(4.5f), near(8.293f)));
    // A frame older than the history counts as the oldest one kept, and one in the future, as
    // further down, as the newest.
    EXPECT_THAT(distances({}, kForward, -50), ElementsAre(near(4.5f), near(8.293f)));
    EXPECT_THAT(distances({}, kForward, then + 1), ElementsAre(near(8.293f)));
    EXPECT_THAT(distances({4, 3, 5}, -kUp, then + 1000), ElementsAre(near(2.0f)));
    // The capsule's upper cap is centred 0.5 above its middle. At a height of 0.9 the ray passes
    // 0.4 above that centre, where the cap is sqrt(0.25 - 0.16) = 0.3 deep, so the hit is at 5 -
    // 0.3.
    EXPECT_THAT(distances({4, 0.9f, 0}, kForward, then + 1), ElementsAre(near(4.7f)));
    // A ray that starts inside a shape hits it at distance 0.
    EXPECT_THAT(distances({0, 0, -3}, kRight, then), ElementsAre(0.0f));

    // After this many steps the frame is no longer kept, and the oldest pose left has the runner
    // off to the side. With the box disabled, nothing is left to hit.
    net.Step(Network::kHistoryFrames);
    far.setEnabled(false);
    EXPECT_THAT(distances({}, kForward, then), IsEmpty());
    const Network::Scope scope(*server->layer);
    EXPECT_EQ(NetworkHitbox::EnabledOn(runner.node()), &runner);
    EXPECT_EQ(NetworkHitbox::EnabledOn(far.node()), nullptr);
}

// A client has the server's pose of every fourth frame only, and draws a proxy between those. What it aimed at or
// bumped into at another frame is where it drew it, not where the server had it.
TEST_F(ReplicationTest, BetweenUpdatesAHitboxIsWhereTheClientsDrewIt) {
    StartServer();
    Player& ann = Join("ann");
    Walker& runner = Spawn();
    // The lambda limits the scope to the one call that adds the hitbox to the server's layer.
    const NetworkHitbox& hitbox = [&]() -> NetworkHitbox& {
        const Network::Scope scope(*server->layer);
        return runner.node().Add<NetworkHitbox>();
    }();
    ASSERT_TRUE(net.RunUntil([&] { return ann.walker(1); }));

    std::map<int, Vec3> drawn;
    for (int tick = 0; tick < 180; ++tick) {
        // A zigzag, which no straight line from one update to the next follows.
        runner.node().setPosition({0.1f * static_cast<float>(tick), 0, tick / 2 % 2 == 0 ? 0.0f : 0.3f});
        net.Step();
        // The first 120 ticks let ann's clock settle. The map holds one pose for each server frame
        // that she has drawn.
        if (tick >= 120) drawn[ann.layer->serverFrame()] = ann.walker(1)->node().position();
    }
    int compared = 0;
    for (const auto& [frame, position] : drawn) {
        if (frame <= server->layer->serverFrame() - Network::kHistoryFrames) continue;
        // DisplacementAt gives the way from the present position back to the one at that frame, so
        // the sum is where a ray would meet the hitbox.
        EXPECT_NEAR(Distance(runner.node().position() + hitbox.DisplacementAt(frame), position), 0.0f, 1e-4f)
            << "at frame " << frame;
        ++compared;
    }
    // Guards against a pass in which every frame was too old and nothing was compared.
    EXPECT_GT(compared, 30);
}

TEST_F(ReplicationTest, ASteadyTickAllocatesNothing) {
    StartServer();
    Player* const players[] = {server, &Join("ann"), &Join("bob")};
    for (const char* name : {"ann", "bob"}) Spawn().entity()->AssignControl(ConnectionOf(name));
    net.Add<NetworkHitbox>(*server->layer);
    net.Step(10);
    for (Player* player : players) {
        // The walkers and players keep logs of their own. Room for 1000 entries covers the 900
        // frames played, so that growing them is not counted against the network.
        player->shouts.reserve(1000);
        for (const int id : {1, 2}) {
            player->walker(id)->move = Vec3(0.1f, 0, 0);
            player->walker(id)->firstRuns.reserve(1000);
            player->walker(id)->nudges.reserve(1000);
        }
    }
    const auto play = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            players[frame % 3]->Send(frame, GlobalEventTargets::Everyone);
            const Network::Scope scope(*server->layer);
            server->walker(1)->state().hp = static_cast<float>(frame);
            Nudge::Create(server->walker(2)->entity()).Send();
            server->layer->RaycastAll({{0, 0, -5}, kForward}, frame);
            // Everyone receives before anyone ticks, so what a tick sends is taken in no earlier
            // than the next frame, whatever the order of the players.
            for (Player* player : players) player->layer->Receive();
            for (Player* player : players) player->layer->Tick();
        }
    };
    play(300);  // By then each end has filled every chunk of its window once.
    // Counts from here on, so the buffers that grew during the first 300 frames do not matter.
    const support::AllocationCounter allocations;
    play(600);
    EXPECT_EQ(allocations.count(), 0);
    // A layer that did nothing would not allocate either. This shows that ann's commands really
    // ran on the server.
    EXPECT_GT(server->walker(1)->firstRuns.size(), 700);
}

}  // namespace
}  // namespace yard
