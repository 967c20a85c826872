/*
 * Runs small behaviour trees written as JSON and reads the order of their decisions from a string.
 * Drive stores a tree as a resource, loads it and gives it to a new owner beside a Scribe, whose
 * leaves append a letter for an action and "?" for a look at "spy". World steps then make the
 * passes, so a test compares the trace after a known number of frames.
 */
#include "engine/behaviour/behaviour_tree.h"

#include "engine/core/data_error.h"
#include "engine/scene/assets.h"
#include "support/test_world.h"

namespace engine {
namespace {

/// Writes down its actions, and each reading of "spy".
struct Scribe : Component, BehaviourAgent {
    std::string trace;

    BehaviourLeaves MakeLeaves() override {
        return {.conditions = {{"yes", [] { return true; }},
                               {"no", [] { return false; }},
                               {"five", [] { return 5; }},
                               {"spy", [this] { return !(trace += '?').empty(); }}},
                .actions = {{"A", [this] { trace += 'A'; }}, {"B", [this] { trace += 'B'; }}}};
    }
};

class BehaviourTreeTest : public support::WorldTest {
protected:
    Scribe& Drive(std::string_view root, float interval = 0.0f) {
        // Numbered so that each tree of a test has its own resource name. The count starts anew
        // with each test's fixture, so the first tree is "Tree1", which the error message below
        // relies on.
        const std::string name = fmt::format("Tree{}", ++_trees);
        world.AddFile("resources/" + name + ".json", fmt::format(R"({{"$type": "BehaviourTree", "root": {}}})", root));
        auto& scribe = world.Add<Scribe>();
        auto& owner = scribe.node().Add<BehaviourTreeOwner>();
        owner.tree = assets::Load<BehaviourTree>(name);
        owner.updateInterval = interval;
        return scribe;
    }

private:
    int _trees = 0;
};

TEST_F(BehaviourTreeTest, OnePassTakesTheBranchesWhoseConditionsHold) {
    const struct {
        const char* root;
        const char* trace;
    } cases[] = {
        {R"({"do": ["A", {"if": "no", "call": "A"}, "B"]})", "AB"},
        {R"({"if": "yes && !no", "do": ["A"], "else": ["B"]})", "A"},
        {R"({"if": "no && spy", "do": ["A"], "else": ["B"]})", "B"},
        {R"({"if": "no && yes || spy || spy", "call": "A"})", "?A"},
        {R"({"oneOf": [{"if": "no", "call": "A"}, "B", "A"]})", "B"},
        {R"({"oneOf": [{"priority": "yes", "call": "A"}, {"priority": "five", "call": "B"}]})", "B"},
        {R"({"oneOf": [{"priority": "yes", "call": "A"}, {"priority": "five", "if": "!spy", "call": "B"}]})", "?A"},
    };
    // A missing "?" proves a short cut: "no && spy" never asks "spy", and of two spies joined by
    // || only the first is asked. In the last case priority 5 beats "yes" and is tried first,
    // leaves its "?" and fails, so the lower one acts.
    for (const auto& [root, trace] : cases) {
        const Scribe& scribe = Drive(root);
        world.Step();
        EXPECT_EQ(scribe.trace, trace) << root;
    }
}

TEST_F(BehaviourTreeTest, PassesComeAtTheIntervalAndOnlyWhileActive) {
    Scribe& scribe = Drive(R"("A")", 0.1f);
    world.Step(60);
    // Sixty frames make one second, hence ten passes at 0.1 s.
    EXPECT_EQ(scribe.trace.size(), 10u);

    scribe.node().SetActive(false);
    world.Step(60);
    scribe.node().SetActive(true);
    world.Step();
    // The first frame after waking makes one pass; those missed while inactive are not made up.
    EXPECT_EQ(scribe.trace.size(), 11u);
}

TEST_F(BehaviourTreeTest, AnUnknownNameIsReportedEvenInABranchThatIsNeverTaken) {
    Drive(R"({"if": "no", "do": ["Dance"]})");
    // The name is looked up when the tree first runs, not when it is loaded, so the step is what
    // throws.
    EXPECT_THAT([&] { world.Step(); },
                testing::ThrowsMessage<DataError>(testing::HasSubstr("Tree1: the agent has no action \"Dance\"")));
}

}  // namespace
}  // namespace engine
