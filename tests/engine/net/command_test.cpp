/*
 * Steps a simulated server and its clients frame by frame and checks what becomes of movement
 * commands. The client in control runs a command at once on mine, its own copy; the server runs
 * the same number later on owned, and the client replays from what comes back. Both copies log the
 * numbers they run in firstRuns, so the tests compare these logs and the final positions. Begin
 * has to run first, as it fills the pointers they share.
 */
#include <numeric>

#include "engine/net/yard.h"

namespace yard {
namespace {

class CommandTest : public YardTest {
protected:
    void Begin(LinkConditions link = {}) {
        StartServer();
        ann = &Join("ann", {.link = link});
        owned = &Spawn();
        owned->entity()->AssignControl(ConnectionOf("ann"));
        // The assignment inside the condition both waits and stores, giving null until ann's copy
        // exists. A failed ASSERT leaves only Begin, not the test that called it.
        ASSERT_TRUE(net.RunUntil([&] { return (mine = ann->walker(1)); }, 30));
    }

    Player* ann = nullptr;
    Walker* owned = nullptr;
    Walker* mine = nullptr;
};

// OneTo(3) is 1, 2, 3 and OneTo(0) is empty. A negative count would become a huge size, so a
// counter that runs downwards is negated first.
std::vector<int> OneTo(int last) {
    std::vector<int> numbers(last);
    std::iota(numbers.begin(), numbers.end(), 1);
    return numbers;
}

TEST_F(CommandTest, RunsAtOnceOnceATickAndIsCorrectedByAReplay) {
    Begin({.delayMs = 100});
    auto stride = Stride::Create();
    stride.Input = {77, kRight};
    {
        const Network::Scope scope(*ann->layer);
        EXPECT_TRUE(mine->entity()->QueueInput(stride));
        // The new number tells the refused command from the accepted one, so 77 at the front of
        // firstRuns shows which ran. The server's copy refuses too, as control lies with ann.
        stride.Input.number = 78;
        EXPECT_FALSE(mine->entity()->QueueInput(stride));
        EXPECT_FALSE(owned->entity()->QueueInput(stride));
    }
    mine->move = kRight;
    net.Step(30);
    EXPECT_EQ(mine->firstRuns.front(), 77);
    EXPECT_EQ(mine->node().position(), Vec3(31, 0, 0));
    EXPECT_GT(mine->replays, 0);
    EXPECT_EQ(mine->corrections, 0);

    owned->node().setPosition(owned->node().position() + kUp);  // Something that the client could not foresee.
    net.Step(30);
    // One command queued by hand and one for each of 60 steps make 61 moves. None is lost to the
    // server's push, because the replay runs the unconfirmed commands again on top of the server's
    // pose.
    EXPECT_EQ(mine->node().position(), Vec3(61, 1, 0));
    EXPECT_EQ(mine->corrections, 1);
}

TEST_F(CommandTest, OneWithAFloatThatIsNotFiniteIsDroppedAndTheRestRun) {
    Begin();
    for (const float x : {1.0f, std::nanf(""), 1.0f, kInfinity, 1.0f}) {
        mine->move = Vec3(x, 0, 0);
        net.Step();
    }
    mine->move.reset();
    net.Step(20);
    // Commands 2 and 4 carried the NaN and the infinity. Their numbers stay used up, and the other
    // three moves add up to 3 on the client too.
    EXPECT_THAT(owned->firstRuns, ElementsAre(1, 3, 5));
    EXPECT_EQ(mine->node().position(), Vec3(3, 0, 0));
}

TEST_F(CommandTest, AClientWhoseClockRunsFastGainsNothing) {
    Begin();
    mine->move = kRight;
    for (int frame = 0; frame < 120; ++frame) {
        for (int extra = 0; extra < 3; ++extra) {
            ann->layer->Receive();
            ann->layer->Tick();
        }
        net.Step();
    }
    // Four client ticks a frame over 120 frames queue about 480 commands, yet the server runs only
    // about one a frame.
    EXPECT_GT(mine->queued, 400);
    EXPECT_THAT(owned->firstRuns.size(), testing::AllOf(testing::Ge(115), testing::Le(125)));
    EXPECT_LT(owned->oldestCommandAge, Network::kHistoryFrames);
}

TEST_F(CommandTest, TheServerCatchesUpAfterItsOwnStall) {
    Begin();
    mine->move = kRight;
    net.Step(30);
    net.Freeze(*server->layer);
    net.Step(120);
    net.Thaw(*server->layer);
    net.Step(5 * 60);
    EXPECT_LE(mine->queued - std::ssize(owned->firstRuns), 5);
    EXPECT_EQ(owned->firstRuns, OneTo(static_cast<int>(owned->firstRuns.size())));
}

TEST_F(CommandTest, AnEntityThatOutlastsASceneLoadGoesOnTakingCommandsFromItsNewCopy) {
    Begin();
    owned->node().KeepAcrossScenes();
    mine->move = kRight;
    net.Step(30);
    const std::size_t runsBefore = owned->firstRuns.size();

    const Ref<Walker> oldCopy = mine;
    server->layer->LoadScene("Field");
    // oldCopy empties once the old walker is destroyed. Testing it first keeps mine from being
    // filled with the old copy again.
    ASSERT_TRUE(net.RunUntil([&] { return !oldCopy && (mine = ann->walker(1)); }, 30));
    mine->move = kRight;
    net.Step(30);
    mine->move.reset();
    net.Step(30);
    EXPECT_TRUE(ann->layer->isConnected());
    EXPECT_TRUE(mine->entity()->hasControl());
    // The server's walker keeps its log through the load, while the new copy counts from zero. A
    // late command from the old copy would make the log longer than this sum.
    EXPECT_EQ(owned->firstRuns.size(), runsBefore + mine->queued);
    EXPECT_EQ(mine->node().position(), owned->node().position());
}

TEST_F(CommandTest, HandOversOverABadLinkDropWhatIsUnderWayAndRunNothingTwice) {
    Begin({.delayMs = 300, .jitterMs = 100, .lossPercent = 25, .duplicatePercent = 25, .seed = 5});
    Random random(3);
    for (int frame = 1; frame <= 10 * 60; ++frame) {
        mine->move = random.InsideUnitSphere() * 0.1f;
        // From frame 97 on, the server holds the walker for the first 40 frames of every 97 and
        // pushes it halfway through. The last take is at frame 582 and its return would be at 622,
        // so control is handed back after the loop.
        if (frame % 97 == 0) owned->entity()->TakeControl();
        if (frame % 97 == 20) owned->node().setPosition(owned->node().position() + kUp);
        if (frame % 97 == 40) owned->entity()->AssignControl(ConnectionOf("ann"));
        net.Step();
    }
    owned->entity()->AssignControl(ConnectionOf("ann"));
    mine->move = Vec3();
    net.Step(20 * 60);

    EXPECT_TRUE(ann->layer->isConnected());
    EXPECT_LT(owned->firstRuns.size(), mine->firstRuns.size());
    // Looks for a number that is not greater than the one before. 4, 7, 8 passes, since hand-overs
    // may leave gaps, but 4, 4 or 8, 7 does not.
    EXPECT_EQ(std::ranges::adjacent_find(owned->firstRuns, std::greater_equal<>()), owned->firstRuns.end());
    EXPECT_EQ(mine->node().position(), owned->node().position());
}

class SoakTest : public CommandTest, public testing::WithParamInterface<LinkConditions> {};

TEST_P(SoakTest, EverythingArrivesOnceAndInOrderAndAllEndAlike) {
    LinkConditions link = GetParam();
    ASSERT_NO_FATAL_FAILURE(Begin(link));
    ++link.seed;
    Player& bob = Join("bob", {.link = link});
    ASSERT_TRUE(net.RunUntil([&] { return bob.walker(1); }, 30));

    Random random(link.seed);
    int fromServer = 0;
    int fromAnn = 0;
    for (int frame = 1; frame <= 20 * 60; ++frame) {
        mine->move = random.InsideUnitSphere() * 0.1f;
        if (frame % 7 == 0) owned->state().hp = random.Range(0.0f, 100.0f);
        if (frame % 50 == 0) owned->state().stance = frame;
        if (frame % 90 == 0) owned->node().setPosition(random.InsideUnitSphere());
        // Now and then one that needs several datagrams.
        const std::string text(frame % 200 == 0 ? 3000 : frame % 20, 'x');
        // The server counts up from 1 and ann down from -1, so the sign of a number tells who sent
        // it.
        if (frame % 4 == 0)
            server->Send(++fromServer, GlobalEventTargets::Others, EventReliability::ReliableOrdered, text);
        if (frame % 5 == 0) ann->Send(--fromAnn, GlobalEventTargets::Others, EventReliability::ReliableOrdered, text);
        {
            const Network::Scope scope(*server->layer);
            auto nudge = Nudge::Create(owned->entity(), EntityEventTargets::OnlyController);
            nudge.number = frame;
            nudge.Send();
        }
        const int before = bob.layer->serverFrame();
        net.Step();
        ASSERT_GE(bob.layer->serverFrame(), before);
    }
    mine->move.reset();
    net.Step(25 * 60);

    const auto heard = [](const Player& player, int sign) {
        std::vector<int> numbers;
        for (const int number : player.shouts) {
            if (number * sign > 0) numbers.push_back(number * sign);
        }
        return numbers;
    };
    EXPECT_EQ(ann->shouts, OneTo(fromServer));
    EXPECT_EQ(heard(bob, 1), OneTo(fromServer));
    EXPECT_EQ(heard(bob, -1), OneTo(-fromAnn));
    EXPECT_EQ(heard(*server, -1), OneTo(-fromAnn));

    std::ranges::sort(mine->nudges);
    EXPECT_EQ(std::ranges::adjacent_find(mine->nudges), mine->nudges.end());
    // One nudge a frame makes 1200. At 25 percent loss about 0.75 of them should arrive, so 804 to
    // 996 pass.
    EXPECT_NEAR(mine->nudges.size() / 1200.0, 1 - link.lossPercent / 100, 0.08);

    const Walker& proxy = *bob.walker(1);
    EXPECT_EQ(mine->state().hp, owned->state().hp);
    // The peer in control gets hp but not stance, which stays 0 here while bob's copy has the
    // value written at frame 1200.
    EXPECT_EQ(mine->state().stance, 0);
    EXPECT_EQ(proxy.state().hp, owned->state().hp);
    EXPECT_EQ(proxy.state().stance, 1200);

    EXPECT_GT(mine->queued, 1100);
    EXPECT_EQ(mine->firstRuns, OneTo(mine->queued));
    EXPECT_EQ(owned->firstRuns, OneTo(mine->queued));
    EXPECT_LT(owned->oldestCommandAge, Network::kHistoryFrames);
    EXPECT_EQ(mine->node().position(), owned->node().position());
    EXPECT_EQ(proxy.node().position(), owned->node().position());
}

const LinkConditions kLinks[] = {
    // Delay, jitter, loss, duplicates, seed.
    {0, 0, 0, 0, 1},      {50, 20, 2, 0, 10},     {0, 0, 25, 0, 20},   {20, 100, 0, 25, 30},
    {125, 20, 20, 5, 40}, {300, 100, 25, 25, 50}, {1000, 0, 0, 0, 60}, {1000, 100, 25, 25, 70},
};

// GoogleTest needs unique names made of letters, digits and underscores. The seed is left out, so
// two links that differ only in their seed would clash.
INSTANTIATE_TEST_SUITE_P(Links, SoakTest, testing::ValuesIn(kLinks), [](const auto& each) {
    const LinkConditions& link = each.param;
    return fmt::format("Delay{}Jitter{}Loss{}Duplicates{}", link.delayMs, link.jitterMs, link.lossPercent,
                       link.duplicatePercent);
});

}  // namespace
}  // namespace yard
