/*
 * Checks the weak references and events through which objects call each other without owning one
 * another. Ear is the receiver: it derives from Tracked, so that a Ref or an Event can tell when
 * it is gone, and it lists what it heard, which shows both the order and the number of calls. The
 * later tests change or destroy an event from inside its own handlers.
 */
#include "engine/core/event.h"

#include "support/allocations.h"
#include "support/test_world.h"

namespace engine {
namespace {

using testing::ElementsAre;

struct Ear : Tracked {
    void Hear(int value) { heard.push_back(value); }
    // Takes no argument although it is attached to an Event<int>; handlers may ignore what is
    // raised.
    void Notice() { heard.push_back(0); }
    std::vector<int> heard;
};

TEST(RefTest, EmptiesWithItsTargetAndStaysADistinctKey) {
    auto first = std::make_unique<Ear>();
    const Ref<Ear> gone = *first;
    const Ear copy = *first;
    first.reset();
    Ear second;  // Takes over the slot.

    EXPECT_FALSE(gone);
    EXPECT_THROW(gone->Notice(), std::logic_error);
    // Reusing a slot must not revive an old reference or make it equal to one for the new object.
    EXPECT_NE(gone, Ref<Ear>(second));
    EXPECT_TRUE(Ref<const Ear>(copy));
}

TEST(RefTest, SurvivesTheTableGrowing) {
    std::vector<Ear> ears(20'000);
    const std::vector<Ref<Ear>> refs(ears.begin(), ears.end());
    // The vector has its full size before the first Ref is made, so the ears themselves never move
    // and only the table behind the Refs grows.
    for (std::size_t index = 0; index < ears.size(); ++index) ASSERT_EQ(refs[index].get(), &ears[index]);
}

TEST(EventTest, CallsInOrderAndRemovesByReceiverAndMethod) {
    Event<int> event;
    Ear ear, other;
    event.Add(&ear, &Ear::Hear);
    event.Add(&ear, &Ear::Notice);
    event.Add(&other, &Ear::Hear);
    event.Raise(1);
    event.AddUnique(&ear, &Ear::Hear);
    event.Remove(&other, &Ear::Hear);
    event.Raise(2);

    // AddUnique moves Hear behind Notice instead of adding it twice, so the second raise gives 0,
    // then 2.
    EXPECT_THAT(ear.heard, ElementsAre(1, 0, 0, 2));
    EXPECT_THAT(other.heard, ElementsAre(1));
}

TEST(EventTest, HandlersMayChangeTheEventWhileItIsRaised) {
    Event<int> event;
    Ear removed, added;
    auto destroyed = std::make_unique<Ear>();
    event.Add([&](int depth) {
        // Ends the nested raise here, which would otherwise recurse without end.
        if (depth > 0) return;
        event.Remove(&removed, &Ear::Hear);
        destroyed.reset();
        for (int count = 0; count < 2; ++count) event.Add(&added, &Ear::Hear);
        event.Raise(1);
    });
    event.Add(&removed, &Ear::Hear);
    event.Add(destroyed.get(), &Ear::Hear);
    event.Raise(0);

    EXPECT_THAT(removed.heard, ElementsAre());
    // Handlers added during a raise miss the running one, 0, but hear the nested one, 1, once for
    // each time they were added.
    EXPECT_THAT(added.heard, ElementsAre(1, 1));
}

TEST(EventTest, AHandlerMayDestroyTheEvent) {
    auto event = std::make_unique<Event<int>>();
    Ear ear;
    event->Add([&event, note = std::string(100, 'x'), &ear] {
        event.reset();
        // Reads its captured string after the event is gone, so the event must keep a running
        // handler alive. The handler after it is no longer called, or a 1 would follow the 100.
        ear.Hear(static_cast<int>(note.size()));
    });
    event->Add(&ear, &Ear::Hear);
    event->Raise(1);
    EXPECT_THAT(ear.heard, ElementsAre(100));
}

TEST(EventTest, RaisingAndResubscribingAllocateNothing) {
    Event<int> event;
    Ear ear;
    // Room made beforehand keeps the push_back in Hear from allocating while the counter runs.
    ear.heard.reserve(10);
    event.Add(&ear, &Ear::Hear);
    event.Add([] {});

    const support::AllocationCounter allocations;
    event.AddUnique(&ear, &Ear::Hear);
    event.Raise(1);
    EXPECT_EQ(allocations.count(), 0u);
    ear.heard.reserve(100);
    EXPECT_EQ(allocations.count(), 1u) << "the counter must be able to count";
}

}  // namespace
}  // namespace engine
