/*
 * Runs tweens in a small test world for known times and compares the result with values worked out
 * by hand. Many tests drive the fixture's float through ValueTo, whose linear ease makes the
 * expected value a plain fraction of the time played. The node is the target that those tweens
 * hang on, so killing by node or destroying it reaches them too. A tween runs on even when the
 * returned handle is dropped, which several tests rely on. The last test covers the component that
 * builds its tween from scene data.
 */
#include "engine/animation/tween.h"

#include "engine/animation/tween_animation.h"
#include "engine/core/clock.h"
#include "support/test_world.h"

namespace engine {
namespace {

using support::IsNear;

class TweenTest : public support::WorldTest {
protected:
    Tween ValueTo(float end, float duration) {
        return tweens::To(
                   node, [this] { return value; }, [this](float now) { value = now; }, end, duration)
            .SetEase(Ease::Linear);
    }

    Node& node = Node::Create("Target");
    float value = 0.0f;
};

TEST(EaseTest, EveryCurveButTheStepJoinsItsEndsWithoutAJump) {
    for (const auto& [name, ease] : kEnumMembers<Ease>) {
        if (ease == Ease::Step) continue;
        for (int step = 0; step < 1000; ++step) {
            // Allows a slope of at most 20, as 0.02 over a step of 0.001; a jump inside a curve
            // would exceed that at one of the steps.
            ASSERT_NEAR(Eased(ease, step / 1000.0f), Eased(ease, (step + 1) / 1000.0f), 0.02f) << name << " " << step;
        }
    }
    EXPECT_FLOAT_EQ(Eased(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Eased(Ease::OutCubic, 0.5f), 0.875f);
    EXPECT_GT(Eased(Ease::OutBack, 0.6f), 1.0f);
}

TEST_F(TweenTest, StartsFromTheValueAfterItsDelayAndCompletesOnTheExactFrame) {
    int completions = 0;
    const Tween tween = ValueTo(10.0f, 0.5f).SetDelay(0.25f).OnComplete([&] { ++completions; });
    world.Run(0.1f);
    value = 4.0f;
    world.Run(0.4f);
    // Of the 0.5 s so far, 0.25 s were delay, so half the duration is done. The start is read
    // after the delay: 4 + (10 - 4) / 2 = 7, where a start read at creation would give 5.
    EXPECT_NEAR(value, 7.0f, 1e-3f);
    world.Run(0.25f);
    // Compared without tolerance, because the last frame must land on the end value itself,
    // whatever rounding the frame times carry.
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween);
}

TEST_F(TweenTest, LoopsAndSpeeds) {
    // One loop takes 2 s from 0 to 4. At 2.5 s Restart is 0.5 s into a new rise, at 1, while Yoyo
    // is as far into its descent, at 3. Yoyo ends at 0 after an even count and at 4 after an odd
    // one. After 21 s of endless loops ten are done, and the eleventh, rising again, is halfway at
    // 2.
    const struct {
        int loops;
        LoopType type;
        bool isSpeedBased;
        float seconds, value;
        bool isActive;
    } cases[] = {
        {2, LoopType::Restart, false, 2.5f, 1.0f, true},
        {2, LoopType::Yoyo, false, 2.5f, 3.0f, true},
        {2, LoopType::Yoyo, false, 4.0f, 0.0f, false},
        {3, LoopType::Yoyo, false, 9.0f, 4.0f, false},
        {Tween::kForever, LoopType::Yoyo, false, 21.0f, 2.0f, true},
        {1, LoopType::Restart, true, 1.5f, 3.0f, true},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.seconds);
        value = 0.0f;
        const Tween tween = ValueTo(4.0f, 2.0f).SetLoops(expected.loops, expected.type);
        if (expected.isSpeedBased) tween.SetSpeedBased();
        world.engine().Step(expected.seconds);
        EXPECT_NEAR(value, expected.value, 1e-3f);
        EXPECT_EQ(tween.isActive(), expected.isActive);
        // An unfinished tween would go on writing to the shared value during the next case. For
        // the finished ones this call must simply do nothing.
        tween.Kill();
    }
}

TEST_F(TweenTest, APauseHoldsTheValueAndTheTweenUntilItPlaysOn) {
    const Tween tween = ValueTo(4.0f, 2.0f);
    world.Run(0.5f);
    tween.Pause();
    world.Run(5.0f);
    // The 5 s of pause do not count: 0.5 s of 2 s is a quarter of the way to 4.
    EXPECT_NEAR(value, 1.0f, 1e-3f);
    EXPECT_TRUE(tween.isActive() && !tween.isPlaying());
    tween.Play();
    world.Run(0.5f);
    EXPECT_NEAR(value, 2.0f, 1e-3f);
}

TEST_F(TweenTest, OnlyUnscaledTweensRunWhileTimeStandsStill) {
    Clock::setTimeScale(0.0f);
    ValueTo(1.0f, 0.1f);
    tweens::Scale(node, Vec3(2.0f), 0.1f).SetUnscaled().SetPhase(TweenPhase::Late);
    world.Run(0.2f);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(node.localScale(), Vec3(2.0f));
}

TEST_F(TweenTest, OutlivesAnInactiveTargetButNotADestroyedOne) {
    const Tween tween = ValueTo(1.0f, 1.0f).OnComplete([] { ADD_FAILURE(); });
    node.SetActive(false);
    world.Run(0.5f);
    node.DestroyNow();
    EXPECT_FALSE(tween);
    // The value belongs to the fixture and not to the node, so it would still move here if the
    // setter were called after the destruction.
    world.Run(1.0f);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
}

TEST_F(TweenTest, ACallbackMayKillAndStartTweens) {
    tweens::Scale(node, Vec3(0.0f), 0.1f).OnComplete([&] {
        // Ends the value tween as well, since it has the same target, and does so while tweens are
        // being updated.
        tweens::KillAll(node);
        for (int count = 0; count < 50; ++count) tweens::LocalMove(node, kUp, 0.1f);
    });
    ValueTo(1.0f, 1.0f);
    world.Run(1.0f);
    // The value rises by 1 a second and is stopped at about 0.1 s; the rest of the bound leaves
    // room for less than one frame.
    EXPECT_LT(value, 0.11f);
    EXPECT_EQ(node.localPosition(), kUp);
}

TEST_F(TweenTest, ASequenceChainsItsPartsOnLongFramesAndUndoesThemInReverse) {
    // Without KeepWhenDone the handle would empty at the end, and the backward play below needs it
    // after Complete.
    const Tween sequence = tweens::Sequence(node).KeepWhenDone();
    sequence.Append(ValueTo(4.0f, 1.0f)).AppendInterval(1.0f).Append(ValueTo(2.0f, 1.0f));
    sequence.Insert(0.0f, tweens::LocalMove(node, kUp, 0.0f));
    world.engine().Step(2.5f);
    // The parts cover 0 to 1 s, a gap to 2 s, and 2 to 3 s. One step to 2.5 s has to finish the
    // first part before the last reads its start, giving 4 - 2 / 2 = 3.
    EXPECT_NEAR(value, 3.0f, 1e-3f);
    EXPECT_EQ(node.localPosition(), kUp);

    sequence.Complete();
    EXPECT_EQ(value, 2.0f);
    sequence.PlayBackwards();
    world.engine().Step(2.75f);
    // Back from 3 s by 2.75 s leaves 0.25 s, a quarter of the first part's way from 0 to 4.
    EXPECT_NEAR(value, 1.0f, 1e-3f);
    sequence.Rewind();
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(node.localPosition(), Vec3());
}

TEST_F(TweenTest, AShakeStaysWithinItsStrengthAndEndsWhereItBegan) {
    node.setLocalPosition(kUp);
    // Neither the ten frames, which end before the 0.5 s are over, nor CompleteAll may raise this
    // callback.
    tweens::ShakePosition(node, 0.5f, 0.4f, 30).OnComplete([] { ADD_FAILURE(); });
    float furthest = 0.0f;
    for (int frame = 0; frame < 10; ++frame) {
        world.Step();
        furthest = std::max(furthest, Distance(node.localPosition(), kUp));
    }
    EXPECT_NEAR(furthest, 0.4f, 0.01f);
    tweens::CompleteAll(node);
    EXPECT_EQ(node.localPosition(), kUp);
}

// Takes the handle by value, since a reference to the caller's temporary would dangle once the
// routine is suspended. The flag must outlive the routine.
Routine SetWhenDone(Tween tween, bool* isDone) {
    co_await tween.Completion();
    *isDone = true;
}

TEST_F(TweenTest, ADesignersTweenPlaysThereAndBackFromTheRestValue) {
    Node& panel = world.Spawn(R"({"position": [5, 0, 0],
        "TweenAnimation": {"property": "position", "from": [0, -8, 0], "delay": 0.2, "playOnEnable": false}})");
    auto& animation = *panel.Get<TweenAnimation>();
    world.Run(1.0f);
    // "from" is an offset to the rest position: (5, 0, 0) + (0, -8, 0). It applies before anything
    // has played.
    EXPECT_THAT(panel.position(), IsNear(Vec3(5, -8, 0)));

    bool isDone = false;
    animation.PlayForward();
    animation.Start(SetWhenDone(animation.tween(), &isDone));
    world.Run(0.6f);
    EXPECT_TRUE(animation.isPlaying() && !isDone);
    world.Run(0.15f);
    EXPECT_TRUE(!animation.isPlaying() && isDone);
    EXPECT_THAT(panel.position(), IsNear(Vec3(5, 0, 0)));

    animation.PlayBackwards();
    world.Run(0.5f);
    // Forward took more than 0.6 s with its delay of 0.2 s. Backward is over within 0.5 s, because
    // the delay is not waited for again.
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_THAT(panel.position(), IsNear(Vec3(5, -8, 0)));
}

}  // namespace
}  // namespace engine
