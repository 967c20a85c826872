/*
 * Checks in which frame a routine goes on after a wait, and what ends it early. The fixture's
 * coroutines push the current frame number into one shared list; a test starts them on a
 * component, steps the world and compares the list. Start runs a routine up to its first wait, so
 * an entry can be there before the first step. Entries below zero mark other events, such as a
 * waiter going on or a timer.
 */
#include "engine/core/clock.h"
#include "support/test_world.h"

namespace engine {
namespace {

using testing::ElementsAre;

class RoutineTest : public support::WorldTest {
protected:
    /// Notes the frame after each wait.
    Routine Note(std::function<Wait()> wait, int times = 1) {
        for (int time = 0; time < times; ++time) {
            // The coroutine holds its own copy of the function, because the caller's temporary is
            // gone by the time the routine resumes.
            co_await wait();
            frames.push_back(Clock::frame());
        }
    }

    // Leaves two entries if it runs to its end but one if it is ended at its wait, which tells the
    // two outcomes apart.
    Routine Do(std::function<void()> action) {
        action();
        frames.push_back(Clock::frame());
        co_await NextFrame();
        frames.push_back(Clock::frame());
    }

    Routine After(auto awaited) {
        co_await std::move(awaited);
        // The minus sign tells a waiter from the routine it waits for: 2, -2 means that both went
        // on in frame 2.
        frames.push_back(-Clock::frame());
    }

    /// The other routine is the younger, so its turn in the frame comes after this one's.
    Routine AfterStarting(Routine other) { co_await After(owner.Start(std::move(other))); }

    Component& owner = world.Add<Component>();
    std::vector<int> frames;
};

TEST_F(RoutineTest, WaitsEndInTheRightFrame) {
    const struct {
        const char* name;
        std::function<Wait()> wait;
        std::vector<int> expected;
    } cases[] = {
        {"frame", NextFrame, {1, 2}},
        {"no time", [] { return Seconds(0); }, {1, 2}},
        {"scaled", [] { return Seconds(0.5f); }, {60, 120}},
        {"real", [] { return RealSeconds(0.5f); }, {30, 60}},
        {"physics", PhysicsStep, {1, 2}},
        {"end of frame", EndOfFrame, {1, 2}},
        {"condition", [] { return Until([] { return Clock::frame() >= 3; }); }, {3, 3}},
    };
    for (const auto& [name, wait, expected] : cases) {
        world.Restart();
        // At half speed 0.5 scaled seconds last one real second, or 60 frames, while 0.5 real
        // seconds last 30. A condition that already holds takes no frame, hence 3 twice.
        Clock::setTimeScale(0.5f);
        world.Add<Component>().Start(Note(wait, 2));
        world.Step(200);
        EXPECT_EQ(std::exchange(frames, {}), expected) << name;
    }
}

TEST_F(RoutineTest, AWaiterGoesOnInTheFrameInWhichTheOtherEnds) {
    owner.Start(AfterStarting(Note(NextFrame, 2)));
    world.Step(3);
    owner.Start(After(After(Note(NextFrame))));
    world.Step(3);
    EXPECT_THAT(frames, ElementsAre(1, 2, -2, 4, -4, -4));
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButNotTimersAndDisablingEndsNeither) {
    const RoutineHandle routine = owner.Start(Note(NextFrame, 100));
    timers::After(&owner, 0.1f, [&] { frames.push_back(-1); });
    timers::After(&owner, 1.0f, [&] { frames.push_back(-2); });
    owner.setEnabled(false);
    world.Step();
    owner.node().SetActive(false);
    EXPECT_FALSE(routine.isRunning());
    // Had the inactive node not refused it, Do would have noted a frame at once.
    EXPECT_FALSE(owner.Start(Do([] {})).isRunning());
    world.Run(0.5f);
    owner.node().Destroy();
    world.Run(1.0f);
    EXPECT_THAT(frames, ElementsAre(1, -1));
}

TEST_F(RoutineTest, ARoutineThatEndsItselfRunsOnToItsNextWait) {
    const std::function<void(Component&)> endings[] = {
        [](Component& self) { self.StopAllRoutines(); },
        [](Component& self) { self.node().SetActive(false); },
        [](Component& self) { self.node().DestroyNow(); },
    };
    for (const auto& end : endings) {
        Component& self = world.Add<Component>();
        // The action runs within Start, so one entry is noted in the starting frame; neither the
        // entry after the wait nor that of After follows.
        EXPECT_FALSE(self.Start(After(Do([&] { end(self); }))).isRunning());
        world.Step(2);
    }
    EXPECT_THAT(frames, ElementsAre(0, 2, 4));
}

TEST_F(RoutineTest, AStoppedRoutineDoesNotPassAWaitThatIsAlreadyOver) {
    const auto closeAndFade = [](Ref<Component> self, std::vector<int>* frames) -> Routine {
        self->node().SetActive(false);
        co_await self->Start([]() -> Routine { co_await NextFrame(); }());  // Refused, so there is nothing to wait for.
        frames->push_back(Clock::frame());
    };
    owner.Start(closeAndFade(owner, &frames));
    world.Step(2);
    EXPECT_THAT(frames, ElementsAre());
}

TEST_F(RoutineTest, AnErrorEndsThatRoutineAlone) {
    owner.Start(Note(NextFrame));
    // The error also ends the routine that waits for the failing one, yet it is logged once.
    owner.Start(After(Do([] { throw std::runtime_error("out of tea"); })));
    world.Step(2);
    EXPECT_THAT(frames, ElementsAre(1));
    EXPECT_THAT(world.log.TakeErrors(), ElementsAre(testing::HasSubstr("out of tea")));
}

}  // namespace
}  // namespace engine
