/*
 * Steps the engine by hand and checks which hooks run, in what order and on which objects. Most
 * order tests use Probe components that append to one shared journal; reading it through
 * `Journal()` also empties it, so an expectation covers just what happened since the last read,
 * and a bare `Journal()` call throws away the entries from setting up. `Step` runs frames, `Run`
 * lets time pass and `Restart` shuts the engine down and begins again. The other tests count
 * moves, allocations or look-up results.
 */
#include "engine/core/clock.h"
#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/scene/scenes.h"
#include "support/allocations.h"
#include "support/test_world.h"

namespace engine {
namespace {

using support::IsNear;

std::string journal;

/// Writes each of its hooks into the journal as " name.Hook", and then runs `onHook`.
class Probe : public Component {
public:
    std::function<void(std::string_view hook)> onHook;
    std::size_t probesSeenOnCreate = 0;

    void OnCreate() override {
        // Counted while this hook runs, so it tells how much of a scene can already be found when
        // its first Create comes.
        probesSeenOnCreate = FindAllInScenes<Probe>().size();
        Note("Create");
    }
    void OnEnable() override { Note("Enable"); }
    void OnFirstFrame() override { Note("First"); }
    void OnFrame() override { Note("Frame"); }
    void OnLateFrame() override { Note("Late"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
    void OnQuit() override { Note("Quit"); }

private:
    void Note(std::string_view hook) {
        journal += fmt::format(" {}.{}", node().name, hook);
        // Called after the entry is written and still inside the engine's hook, so whatever it
        // destroys, loads or moves happens in the middle of a phase. If it throws, the entry is
        // there all the same.
        if (onHook) onHook(hook);
    }
};

ENGINE_TYPE(Probe, Component) {}

class LifeTest : public support::WorldTest {
protected:
    LifeTest() { journal.clear(); }

    static std::string Journal() { return std::exchange(journal, {}); }
    // On an active node Create and Enable run inside `Add`, so an `onHook` set on the result first
    // hears a later hook.
    static Probe& AddProbe(const char* name, Node* parent = nullptr) { return Node::Create(name, parent).Add<Probe>(); }
};

/// Writes into the journal from a phase of the frame, once a test asks for that.
Global<bool> notesPhases;

template <Phase kPhase>
void NotePhase() {
    // The phase systems stay registered once made, so without this flag they would write into the
    // journals of other tests too.
    if (*notesPhases) journal += fmt::format(" {}", static_cast<int>(kPhase));
}

template <Phase... kPhases>
const FrameSystem kPhaseProbes[] = {{kPhases, NotePhase<kPhases>}...};

TEST_F(LifeTest, TheFrameKeepsItsOrderAndItsTime) {
    using enum Phase;
    // Naming the array is what instantiates the template and so creates one FrameSystem per phase.
    std::ignore = kPhaseProbes<DeviceInput, PointerEvents, HttpCompletions, NetworkReceive, Physics, NetworkTick,
                               Tweens, Animation, Effects, Layout>;
    *notesPhases = true;
    world.AddFile("scenes/Yard.json", R"({"children": {"Y": {"Probe": {}}}})");
    const auto note = [](Wait wait, const char* name) -> Routine {
        co_await std::move(wait);
        journal += name;
    };
    Probe& probe = AddProbe("A");
    // The three routines start in the reverse of the order in which they resume, so the order in
    // the journal comes from what they wait for.
    probe.Start(note(EndOfFrame(), " End"));
    probe.Start(note(NextFrame(), " Routine"));
    probe.Start(note(PhysicsStep(), " Stepped"));
    probe.onHook = [&](std::string_view hook) {
        EXPECT_EQ(std::pair(Clock::frame(), Clock::time()), std::pair(1, 0.25f)) << hook;
        if (hook != "Frame") return;
        // Neither the load nor the destruction takes effect here: A still gets its Late, and after
        // the end of the frame A goes first and Y comes to life next.
        scenes::Load("Yard", LoadMode::Additive);
        probe.node().Destroy();
    };
    Journal();
    world.engine().Step(0.25f);
    EXPECT_EQ(Journal(),
              " 0 1 2 3 A.First 4 Stepped A.Frame 5 Routine 6 7 A.Late 8 9 End A.Disable A.Destroy Y.Create Y.Enable");
}

TEST_F(LifeTest, ASceneComesToLifeInWaves) {
    world.AddFile("scenes/Yard.json", R"({"children": {
        "A": {"Probe": {}}, "Off": {"active": false, "Probe": {}}, "B": {"Probe": {"enabled": false}}, "C": {"Probe": {}}}})");
    world.LoadScene("Yard");
    // Every Create comes before the first Enable. B is disabled but its node is active, so it is
    // created and not enabled; Off's node is inactive, so its probe gets nothing.
    EXPECT_EQ(Journal(), " A.Create B.Create C.Create A.Enable C.Enable");
    // The first probe already finds A, B and C during its own Create; the one on Off does not
    // count.
    EXPECT_EQ(FindInScenes<Probe>()->probesSeenOnCreate, 3u);
    world.Step();
    EXPECT_EQ(Journal(), " A.First C.First A.Frame C.Frame A.Late C.Late");
}

TEST_F(LifeTest, NobodyGetsAFrameHookBeforeItsFirstFrame) {
    AddProbe("A").onHook = [](std::string_view hook) {
        if (hook == "First") AddProbe("B");
        if (hook == "Frame") AddProbe("C");
    };
    Journal();
    world.Step();
    // B is born during First and still joins this frame's First and Frame. C is born during Frame,
    // too late for that pass, so it gets First afterwards and starts with Late.
    EXPECT_EQ(Journal(),
              " A.First B.Create B.Enable B.First A.Frame C.Create C.Enable B.Frame C.First A.Late B.Late C.Late");
}

TEST_F(LifeTest, ACopyComesToLifeInsideTheCallThatFirstMakesItActive) {
    Node& dormant = world.Spawn(R"({"name": "A", "active": false, "Probe": {}})");
    Instantiate(dormant).Destroy();
    world.Step();
    // A copy that was never active goes without a single hook, Destroy included.
    EXPECT_EQ(Journal(), "");
    // Create runs at the first activation only; the second one brings just Enable.
    for (const bool isActive : {true, false, true}) dormant.SetActive(isActive);
    Instantiate(dormant);
    EXPECT_EQ(Journal(), " A.Create A.Enable A.Disable A.Enable A.Create A.Enable");
}

TEST_F(LifeTest, LookUpsGoByInterfaceAndPassOverInactiveBranches) {
    struct Handle {
        virtual ~Handle() = default;
    };
    struct Knob : Component, Handle {};
    Node& top = Node::Create("Top");
    Node& off = Node::Create("Off", &top);
    Handle* hidden = &off.Add<Knob>();
    Handle* older = &Node::Create("Older").Add<Knob>();
    Knob& disabled = Node::Create("Disabled", &top).Add<Knob>();
    disabled.setEnabled(false);
    off.SetActive(false);

    EXPECT_EQ(top.GetInChildren<Handle>(), &disabled);
    EXPECT_EQ(top.GetInChildren<Handle>(Search::IncludeInactive), hidden);
    // Looking upwards finds the knob even though its node is switched off.
    EXPECT_EQ(Node::Create("Leaf", &off).GetInParents<Handle>(), hidden);
    // A disabled component is still found; only inactive nodes are passed over. The order goes by
    // age and not by place in the tree, for Top was created before Older.
    EXPECT_THAT(FindAllInScenes<Handle>(), testing::ElementsAre(older, &disabled));
}

TEST_F(LifeTest, FrameOrderGoesBeforeAge) {
    struct Early : Probe {
        // An enumerator, because a local class cannot have static data members. The lower order
        // runs first, so -1 puts Early ahead of the older A.
        enum : int { kFrameOrder = -1 };
    };
    AddProbe("A");
    Node::Create("Early").Add<Early>();
    world.Step();
    Journal();
    world.Step();
    EXPECT_EQ(Journal(), " Early.Frame A.Frame Early.Late A.Late");
}

TEST_F(LifeTest, DeactivatingDisablesTheBranchAtOnceAndHooksMayRescueANode) {
    Probe& parent = AddProbe("A");
    Probe& rescued = AddProbe("B", &parent.node());
    Probe& child = AddProbe("C", &parent.node());
    parent.onHook = [&](std::string_view hook) {
        if (hook != "Disable") return;
        // The whole branch counts as inactive before the first Disable hook runs.
        EXPECT_FALSE(child.node().activeInHierarchy());
        // B leaves before its own turn, so it is never disabled and has no entry.
        rescued.node().SetParent(nullptr);
    };
    Journal();
    parent.node().SetActive(false);
    // The hook refers to locals of this test, and A lives on after them until the engine shuts
    // down.
    parent.onHook = nullptr;

    EXPECT_EQ(Journal(), " A.Disable C.Disable");
    EXPECT_TRUE(child.node().activeSelf());
    EXPECT_TRUE(rescued.isActiveAndEnabled());
}

TEST_F(LifeTest, AHandlerMayDestroyItsOwnNode) {
    for (const auto destroy : {&Node::Destroy, &Node::DestroyNow}) {
        Probe& probe = AddProbe("A");
        const Ref<Probe> child = AddProbe("B", &probe.node());
        probe.onHook = [&](std::string_view hook) {
            if (hook != "Late") return;
            // Drops what was written so far, A.Late included, so the check below sees only what
            // follows the destruction.
            Journal();
            (probe.node().*destroy)();
            probe.probesSeenOnCreate = 0;  // Still there to be touched.
        };
        world.Step();
        // The whole branch is disabled before anything in it is destroyed, parents first. Other
        // entries may come before these, as a deferred `Destroy` lets the frame go on.
        EXPECT_THAT(Journal(), testing::EndsWith(" A.Disable B.Disable A.Destroy B.Destroy"));
        EXPECT_FALSE(child);
    }
}

TEST_F(LifeTest, ANewcomerThatLeavesADoomedBranchStillGetsItsFrames) {
    Node& doomed = Node::Create("Doomed");
    doomed.Destroy();
    Node& rescued = AddProbe("B", &doomed).node();
    timers::After(nullptr, 0.0f, [&] { rescued.SetParent(nullptr); });
    Journal();
    world.Step();
    // B misses Frame because it still hangs under the doomed node then; once the timer has moved
    // it out, it gets First and Late.
    EXPECT_EQ(Journal(), " B.First B.Late");
}

TEST_F(LifeTest, WhatJoinsADyingOrDeadBranchGoesWithIt) {
    Probe& dying = AddProbe("A");
    Node& movedIn = AddProbe("B").node();
    dying.onHook = [&](std::string_view hook) {
        // B joins while A is being destroyed, and is disabled and destroyed in the same call.
        if (hook == "Destroy") movedIn.SetParent(&dying.node());
    };
    Journal();
    dying.node().DestroyNow();
    dying.node().Add<Probe>();
    AddProbe("C", &dying.node());
    world.Step();
    // The second probe on A and the one on C have no entries at all: what is added to a dead node
    // is never created.
    EXPECT_EQ(Journal(), " A.Disable A.Destroy B.Disable B.Destroy");
    EXPECT_EQ(FindInScenes<Probe>(), nullptr);
}

TEST_F(LifeTest, ACopyThatFailsLeavesNothingBehind) {
    struct Unregistered : Component {};
    Node& original = AddProbe("A").node();
    original.Add<Unregistered>();
    // Unregistered has no ENGINE_TYPE, so the copy fails after the node's Probe, and that
    // half-made copy must not stay findable.
    EXPECT_THROW(Instantiate(original), std::logic_error);
    EXPECT_EQ(FindAllInScenes<Probe>().size(), 1u);
}

TEST_F(LifeTest, ABrokenHookNamesItsNodeAndDoesNotHoldUpTheShutdown) {
    // Using an empty Ref throws, so every hook of A from First on fails.
    AddProbe("A", &Node::Create("Shelf")).onHook = [](std::string_view) { Ref<Node>()->Destroy(); };
    AddProbe("B");
    EXPECT_THAT([&] { world.Step(); },
                testing::ThrowsMessage<std::logic_error>(testing::StartsWith(R"(node "Shelf/A", Probe: )")));
    Journal();
    world.Restart();
    EXPECT_EQ(Journal(), " A.Quit B.Quit A.Disable B.Disable A.Destroy B.Destroy");
    // One error each for A's Quit, Disable and Destroy. During shutdown they are logged instead of
    // thrown, so B still gets all its hooks.
    EXPECT_EQ(world.log.TakeErrors().size(), 3u);
}

TEST_F(LifeTest, DestructionCanWaitOrTakeOneComponent) {
    const Ref<Probe> probe = AddProbe("A");
    const Ref<Node> node = probe->node();
    probe->DestroyComponent();
    node->DestroyAfter(1.0f);
    // The countdown goes on while the node is inactive: it is there after 0.9 seconds and gone at
    // 1.0.
    node->SetActive(false);
    world.Run(0.9f);
    EXPECT_FALSE(probe);
    ASSERT_TRUE(node);
    world.Run(0.1f);
    EXPECT_FALSE(node);
}

TEST_F(LifeTest, SceneChangesSpareKeptNodesAndCanBeHeld) {
    world.AddFile("scenes/Yard.json", R"({"children": {"Y": {"Probe": {}}}})");
    world.AddFile("scenes/Shed.json", R"({"template": "Yard", "children": {"Y": {"name": "S"}}})");
    const Ref<Probe> old = AddProbe("Old");
    const Ref<Probe> kept = AddProbe("Kept", &old->node());
    // The lambda is gone after this statement while its routine lives on, so it must not capture
    // anything. The wait is far longer than the test, so the handle stays true unless something
    // stops the routine.
    const RoutineHandle routine = kept->Start([]() -> Routine { co_await Seconds(100.0f); }());
    kept->node().KeepAcrossScenes();

    const auto load = scenes::LoadAsync("Yard");
    load->allowActivation = false;
    scenes::Load("Shed", LoadMode::Additive);
    world.Step(5);
    // A held load stops at 0.9, and the old scene stays until activation is allowed.
    EXPECT_EQ(load->progress, 0.9f);
    EXPECT_TRUE(old);

    load->allowActivation = true;
    world.Step();
    EXPECT_TRUE(load->isDone && kept && routine && !old);
    EXPECT_EQ(scenes::activeName(), "Yard");
    // Shed was asked for while Yard was held, and has to come after it: had it loaded first, Yard
    // would have swept it away.
    EXPECT_EQ(FindAllInScenes<Probe>().back()->node().name, "S");

    scenes::Unload("Shed");
    world.Step();
    // Kept and Yard's own Y remain.
    EXPECT_EQ(FindAllInScenes<Probe>().size(), 2u);
    EXPECT_THROW(scenes::Load("Attic"), DataError);
    world.Restart({.scene = "Attic"});
    EXPECT_THAT([&] { world.engine().LoadFirstScene(); },
                testing::ThrowsMessage<DataError>(testing::HasSubstr("--scene: there is no scene \"Attic\"")));
}

TEST_F(LifeTest, ShutdownQuitsFirstAndLeavesNothingBehind) {
    static Global<int> counter;
    *counter = 5;
    AddProbe("A").onHook = [](std::string_view) { Node::Create("Straggler"); };
    Clock::setTimeScale(0.0f);
    Journal();
    world.Restart();
    // The hook creates a node on each of these three calls, so nodes keep appearing until the very
    // end of the shutdown.
    EXPECT_EQ(Journal(), " A.Quit A.Disable A.Destroy");
    // A restart puts a Global back to its initial value, so state does not leak into the next run.
    EXPECT_EQ(*counter, 0);
    EXPECT_EQ(Clock::timeScale(), 1.0f);
}

TEST_F(LifeTest, TransformsComposeAndTellThoseWhoWatch) {
    struct Watcher : Component {
        int moves = 0;
        void OnMoved() override { ++moves; }
    };
    Node& parent = Node::Create("Parent");
    parent.SetPose({1, 0, 0}, FromEuler(0, 90, 0));
    parent.setLocalScale(Vec3(2));
    Node& child = Node::Create("Child", &parent);
    const Watcher& watcher = child.Add<Watcher>();
    child.setLocalPosition({0, 0, 1});
    // Scale, then turn, then shift: (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and moves
    // by the parent's 1 to (3, 0, 0).
    EXPECT_THAT(child.position(), IsNear(Vec3(3, 0, 0)));

    parent.setPosition({0, 5, 0});
    parent.setPosition({0, 1, 0});
    // Two moves make one notice, because nobody read the pose in between.
    EXPECT_EQ(watcher.moves, 1);

    child.SetParent(nullptr);
    // Leaving the parent keeps the pose in the world: the parent stood at (0, 1, 0) and the child
    // 2 to its right.
    EXPECT_THAT(child.localPosition(), IsNear(Vec3(2, 1, 0)));
    EXPECT_THAT(child.localScale(), IsNear(Vec3(2)));
    EXPECT_THAT(child.forward(), IsNear(kRight));
}

TEST_F(LifeTest, AMoveReachesEveryNodeReadSinceAndOnlyTheWatchersStillThere) {
    struct Watcher : Component {
        int* moves = nullptr;
        void OnMoved() override { ++*moves; }
    };
    int kept = 0;
    int removed = 0;
    Node& root = Node::Create("Root");
    Node& unread = Node::Create("Unread", &root);
    Node& branch = Node::Create("Branch", &root);
    Node& leaf = Node::Create("Leaf", &branch);
    leaf.Add<Watcher>().moves = &kept;
    Watcher& gone = branch.Add<Watcher>();
    gone.moves = &removed;
    branch.Add<Watcher>().moves = &kept;
    leaf.setLocalPosition({0, 0, 1});
    unread.setLocalPosition({1, 0, 0});
    world.Step();
    gone.DestroyComponent();
    world.Step();

    // Only the leaf has been read: its siblings and cousins are stale, and the move must still reach it.
    EXPECT_THAT(leaf.position(), IsNear(Vec3(0, 0, 1)));
    root.setPosition({0, 2, 0});
    EXPECT_THAT(leaf.position(), IsNear(Vec3(0, 2, 1)));
    // The leaf's watcher and the remaining one on the branch share this counter, so a single move
    // of the root adds 2.
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(removed, 0);

    // A node read after it moved to a new parent is reached through that parent.
    unread.SetParent(&leaf, Keep::LocalPose);
    // With the local pose kept, (1, 0, 0) now counts from the leaf at (0, 2, 1).
    EXPECT_THAT(unread.position(), IsNear(Vec3(1, 2, 1)));
    root.setPosition({0, 0, 0});
    EXPECT_THAT(unread.position(), IsNear(Vec3(1, 0, 1)));
    EXPECT_EQ(kept, 4);
}

TEST_F(LifeTest, ASteadyFrameAllocatesNothing) {
    struct Blinker : Component {
        Routine Blink() { co_await NextFrame(); }
        void OnFrame() override {
            // Switching its own node off and on exercises disabling and enabling in every frame,
            // so those paths must not allocate either.
            node().SetActive(false);
            node().SetActive(true);
#if !__has_feature(address_sanitizer)  // There routines are not pooled.
            Start(Blink());
#endif
        }
    };
    world.Add<Blinker>();
    world.Step(5);
    // Counting starts after five frames, by which time buffers and pools have grown to what the
    // frame needs.
    const support::AllocationCounter allocations;
    world.Step(100);
    EXPECT_EQ(allocations.count(), 0u);
}

class Lens {
public:
    virtual ~Lens() = default;
    int focus = 0;
};
class Frame : public Component {};
// Lens is the second base, so its part lies at another address than the component; a remembered
// yes is not enough to give the right pointer.
class FocusedFrame : public Frame, public Lens {};
class Shutter : public Component {};
ENGINE_TYPE(Frame, Component) {}
ENGINE_TYPE(FocusedFrame, Frame) {}
ENGINE_TYPE(Shutter, Component) {}

// Lookups remember per class whether it is of the kind asked for; each kind and class must still get its own answer.
TEST_F(LifeTest, LookupsFindEachKindThroughSubclassesAndInterfaces) {
    Node& plain = Node::Create("Plain");
    Shutter& shutter = plain.Add<Shutter>();
    Frame& frame = plain.Add<Frame>();
    Node& focused = Node::Create("Focused");
    // Comes before the frame on the node, so a look-up has to pass over a component of the wrong
    // kind.
    focused.Add<Shutter>();
    FocusedFrame& lensed = focused.Add<FocusedFrame>();
    lensed.focus = 7;

    for (int pass = 0; pass < 2; ++pass) {  // The second pass answers from what the first learnt.
        EXPECT_EQ(plain.Get<Frame>(), &frame);
        EXPECT_EQ(plain.Get<Shutter>(), &shutter);
        EXPECT_EQ(plain.Get<FocusedFrame>(), nullptr);
        EXPECT_EQ(plain.Get<Lens>(), nullptr);
        EXPECT_EQ(focused.Get<Frame>(), &lensed);
        EXPECT_EQ(focused.Get<FocusedFrame>(), &lensed);
        ASSERT_NE(focused.Get<Lens>(), nullptr);
        // Reading the value back shows that the pointer really leads to the Lens part.
        EXPECT_EQ(focused.Get<Lens>()->focus, 7);
        int components = 0;
        focused.ForEach<Component>([&](Component&) { ++components; });
        EXPECT_EQ(components, 2);
    }
}

}  // namespace
}  // namespace engine
