/*
 * Runs repeating invokers, a timed sequence and coroutine helpers in a simulated world and
 * compares the moments at which their callbacks fire. The callbacks append the unscaled clock to
 * one shared list, so a missing, extra or late call shows up as a difference in that list.
 */
#include "framework/services/event_invokers.h"

#include "engine/core/clock.h"
#include "framework/services/coroutine_extensions.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::Clock;
using testing::FloatNear;
using testing::Pointwise;

class EventInvokersTest : public support::WorldTest {
protected:
    std::function<void()> Note() {
        return [this] { times.push_back(Clock::unscaledTime()); };
    }

    std::vector<float> times;
};

TEST_F(EventInvokersTest, AnInvokerKeepsItsSchedule) {
    const struct {
        const char* fields;
        std::vector<float> times;  ///< It is off from 3.5 to 4 seconds.
    } cases[] = {
        {R"("invokeCount": 3)", {0, 1, 2, 4}},
        {R"("invokeCount": 2, "resetOnDisable": true, "startInvokeDelay": 0.25)", {0.25f, 1.25f, 4.25f, 5.25f}},
        {R"("invokeCount": -1)", {0, 1, 2, 3, 4, 5}},
        {R"("invokeOnEnable": false, "startInvokeDelay": 2)", {3}},
    };
    // The switching times total 5.5 seconds. A spent count of 3 still yields one call on
    // re-enabling at 4, while the reset count of 2 yields both calls again. With invokeOnEnable
    // off, the delay of 2 and one interval of 1 put the first call at 3.
    for (const auto& [fields, expected] : cases) {
        SCOPED_TRACE(fields);
        world.Restart();
        times.clear();
        // Spawned disabled, so that the callback is attached before the first enabling, which may
        // invoke at once.
        auto& invoker =
            *world
                 .Spawn(fmt::format(
                     R"({{"SerializedEventInvoker": {{"enabled": false, "intervalRange": [1, 1], {}}}}})", fields))
                 .Get<SerializedEventInvoker>();
        invoker.targetEvent.Add(Note());
        for (const auto& [isOn, seconds] : {std::pair(true, 3.5f), std::pair(false, 0.5f), std::pair(true, 1.5f)}) {
            invoker.setEnabled(isOn);
            world.Run(seconds);
        }
        EXPECT_THAT(times, Pointwise(FloatNear(0.04f), expected));
    }
}

TEST_F(EventInvokersTest, TheWaitsOfASequenceAddUpEachOnItsOwnClock) {
    SerializedEventSequence sequence{{{1.0f, false}, {0.5f, true}}};
    for (auto& entry : sequence.entries) entry.action.Add(Note());
    // At half speed the scaled wait of 1 second takes 2 real ones; the unscaled 0.5 then ends at
    // 2.5.
    Clock::setTimeScale(0.5f);
    world.Add<EventInvoker_Start>().Start(sequence.Routine());
    world.Run(3.0f);
    EXPECT_THAT(times, Pointwise(FloatNear(0.04f), {2.0f, 2.5f}));
}

TEST_F(EventInvokersTest, CompletionsComeWhenTheAwaitedEndsAndNeverAfterAStop) {
    using namespace CoroutineExtensions;
    auto& host = world.Add<EventInvoker_Start>();
    host.Start(WaitForWhere([] { return true; }, Note()));
    // The inner wait has no callback of its own. Its end at 1 second completes the middle wait
    // and, with it, the outer one, hence two entries of 1.0.
    StartCoroutine(host, WaitFor(host, WaitFor(1.0f, nullptr), Note()), Note());
    host.Start(WaitFor(2.0f, Note()));
    world.Run(1.5f);
    // Deactivating the host at 1.5 drops the 2-second wait, although the world runs on to 2.5.
    host.node().SetActive(false);
    world.Run(1.0f);
    EXPECT_THAT(times, Pointwise(FloatNear(0.01f), {0.0f, 1.0f, 1.0f}));
}

}  // namespace
}  // namespace kestrelfall
