/*
 * Runs animation graphs, single clips and timelines on a small figure built from JSON, and checks
 * bone poses, state changes and the order of callbacks. Clip events and state behaviours both
 * write into the figure's Diary, so one list shows how they interleave. Requests to an animator
 * are taken up by the next step of the world, so tests ask, step and then compare. The fixture's
 * clips move the hips by different amounts, which lets a single height tell what is playing and
 * how strongly.
 */
#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_player.h"
#include "engine/animation/animator.h"
#include "engine/animation/timeline_player.h"
#include "engine/core/data_error.h"
#include "engine/core/registry.h"
#include "engine/scene/assets.h"
#include "support/allocations.h"
#include "support/test_world.h"

namespace engine {
namespace {

using support::IsNear;
using testing::ElementsAre;
using testing::HasSubstr;

/// Writes down what it is told, and lets a test react from inside the animation step.
struct Diary : Component {
    std::vector<std::string> lines;
    std::function<void(const std::string&)> onLine;
    Color ink;

    // Stores the line before calling onLine, so whatever the callback sets off, such as the exit
    // line of a deactivated figure, is listed after its cause.
    void Note(const std::string& line) {
        lines.push_back(line);
        if (onLine) onLine(line);
    }
    // Hands over the lines and leaves the list empty, so the next check sees just what came later.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// The data reaches the component through these names: a track writes "Diary.ink" and clip events
// call "Note".
ENGINE_TYPE(Diary, Component) {
    type.Field("ink", &Diary::ink);
    type.Method("Note", &Diary::Note);
}

// Writes "+name" with a running number on entry and "-name" on exit. The number tells a state that
// was entered again from one that merely went on: "+move2" means a second entry. Figures spawned
// later start again at 1, so the count belongs to one animator and not to the shared graph.
struct Noting : StateBehaviour {
    std::string name;
    int visits = 0;

    void OnStateEnter(Animator& animator, const AnimatorStateInfo&) override {
        animator.node().Get<Diary>()->Note(fmt::format("+{}{}", name, ++visits));
    }
    void OnStateExit(Animator& animator, const AnimatorStateInfo&) override {
        animator.node().Get<Diary>()->Note("-" + name);
    }
};

ENGINE_TYPE(Noting, StateBehaviour) { type.Field("name", &Noting::name); }

/// Stands for the class of that name in graphics, which this program does not link.
struct Renderer : Component {};
// Empty, since a bone needs no more than a component of this name to count as a drawn one.
ENGINE_TYPE(Renderer, Component) {}

// Gives each test a fresh figure with the graph below; a test that needs another setup calls Use
// again.
class AnimationTest : public support::WorldTest {
protected:
    AnimationTest() {
        // Clip values add to the rest pose. The hips rest at 10, so Stand puts them at 11, Run at
        // 13 and Swing at 9; a plain rotation number comes out as pitch.
        AddClip("Stand", R"("loop": true, "tracks": {"Hips": {"position": 1}, "Arm": {"rotation": 10}})");
        AddClip("Run", R"("loop": true, "length": 0.5, "tracks": {"Hips": {"position": 3}, "Leg": {"rotation": 40}})");
        AddClip("Swing", R"("tracks": {"Hips": {"position": -1}, "Arm": {"rotation": 90}},
                            "events": [[0, "Note", "raise"], [0.5, "Note", "hit"], [1, "Note", "lower"]])");
        // The integer "body" picks a state by its id. Layer fades of 0 make a change visible after
        // one step, except for Swing, which takes 0.2 seconds. Cheer has no id, so the selector
        // cannot reach it; it needs the trigger with pace below 1, and ends after two rounds of
        // Run, which is one second.
        world.AddFile("resources/Graph.json", R"({"$type": "AnimationGraph",
            "parameters": {"pace": 0}, "triggers": ["cheer"],
            "layers": {
              "Body": {"selector": "body", "fade": 0,
                "states": {
                  "Move": {"id": 0, "blend": "pace", "clips": [[0, "@Stand"], [2, "@Run"]],
                           "behaviours": [{"$type": "Noting", "name": "move"}]},
                  "Swing": {"id": 1, "clip": "@Swing", "tag": "Attack", "fade": 0.2,
                            "behaviours": [{"$type": "Noting", "name": "swing"}]},
                  "Hurt": {"id": 2, "behaviours": [{"$type": "Noting", "name": "hurt"}]},
                  "Cheer": {"clip": "@Run", "transitions": [{"to": "Move", "exitTime": 2}]}},
                "transitions": [{"to": "Cheer", "when": ["cheer", "pace < 1"]}]},
              "Arms": {"selector": "arms", "mask": ["Chest"], "fade": 0,
                "states": {"Free": {}, "Aim": {"id": 7, "clip": "@Swing"}}}}})");
        // Muzzle hangs below Arm to show where the arm points, and Leg carries a Renderer to be a
        // drawn bone.
        world.AddFile("resources/Figure.json", R"({"Diary": {}, "children": {
            "Hips": {"position": [0, 10, 0], "children": {
              "Chest": {"children": {"Arm": {"rotation": [0, 90, 0], "children": {"Muzzle": {}}}}},
              "Leg": {"Renderer": {}}}}}})");
        Use(R"("Animator": {"graph": "@Graph"})");
    }

    // The fields are pasted behind "$type" and a comma, so they must be at least one JSON member,
    // without outer braces.
    void AddClip(const std::string& name, const std::string& fields) {
        world.AddFile("resources/" + name + ".json", R"({"$type": "AnimationClip", )" + fields + "}");
    }

    // Spawns another figure and points figure, animator and diary at it. Nothing here removes the
    // earlier one, so a callback left in its diary could still act.
    void Use(const std::string& components) {
        figure = &world.Spawn(R"({"template": "Figure", )" + components + "}");
        animator = figure->Get<Animator>();
        diary = figure->Get<Diary>();
    }

    Node& Bone(const std::string& name) { return *figure->Find("**/" + name); }
    float hipHeight() { return Bone("Hips").localPosition().y; }
    float PitchOf(const std::string& name) { return ToEuler(Bone(name).localRotation()).x; }

    Node* figure = nullptr;
    Animator* animator = nullptr;
    Diary* diary = nullptr;
};

TEST_F(AnimationTest, KeysFlowWithoutOvershootAndLoopsJoinUp) {
    // Scale eases from 0 to 10 with flat ends: at 0.25 the share is 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625, hence 1.5625. Equal keys stay level at 10, and InQuad gives 10 + 10 * 0.25 = 12.5
    // halfway. In a loop the last key runs on to the first: from 20 at 3 to 0 at 4 makes 10 at
    // 3.5, and position at 0 lies midway between 4 and 2. Rotation turns evenly at 90 degrees a
    // second, and active switches without blending.
    AddClip("Keys", R"("loop": true, "length": 4, "mirror": {"Other": "Bone"}, "mirrorDelay": 0.25, "tracks": {"Bone": {
        "scale": [[0, 0], [1, 10], [2, 10], [3, 20, "InQuad"]], "rotation": [[0, [0, 0, 0]], [4, [0, 360, 0]]],
        "position": [[1, [2, 0, 0]], [3, [4, 0, 0]]], "active": [[0, false], [2, true]]}})");
    const auto& tracks = assets::Load<AnimationClip>("Keys")->tracks;
    // Other is Bone mirrored and late by a quarter of the length, one second. At 2 it therefore
    // shows Bone's x of 2 from time 1 as -2, and at 0 it wraps round to Bone's 270 degrees at time
    // 3, as -270.
    const struct {
        const char *node, *property;
        float time;
        int axis;
        float value;
    } cases[] = {
        {"Bone", "scale", 0.25f, 2, 1.5625f},  {"Bone", "scale", 1.5f, 0, 10.0f},
        {"Bone", "scale", 2.5f, 1, 12.5f},     {"Bone", "scale", 3.5f, 0, 10.0f},
        {"Bone", "rotation", 0.1f, 1, 9.0f},   {"Bone", "position", 0.0f, 0, 3.0f},
        {"Bone", "active", 1.9f, 0, 0.0f},     {"Bone", "active", 3.9f, 0, 1.0f},
        {"Other", "position", 2.0f, 0, -2.0f}, {"Other", "rotation", 0.0f, 1, -270.0f},
    };
    for (const auto& [node, property, time, axis, value] : cases) {
        EXPECT_NEAR(tracks.Find(node)->Find(property)->Evaluate(time)[axis], value, 1e-3f) << property << " " << time;
    }
}

TEST_F(AnimationTest, EventsFireOncePerCrossingWhateverTheFrameLength) {
    world.AddFile("resources/Swings.json", R"({"$base": "Swing", "loop": true})");
    // The same 2.5 seconds as one huge frame, three long ones and 150 of a sixtieth of a second.
    for (const int frames : {1, 3, 150}) {
        // In the loop "lower" at 1 and "raise" at 0 fall on the same instant and both must be
        // heard, the end of a round first. The last "hit" lies exactly on 2.5, so the end of a
        // step counts as crossed.
        for (const auto& [clip, expected] : {std::pair("Swing", "raise hit lower "),
                                             std::pair("Swings", "raise hit lower raise hit lower raise hit ")}) {
            Use(fmt::format(R"("AnimationPlayer": {{"clip": "@{}"}})", clip));
            for (int frame = 0; frame < frames; ++frame) world.engine().Step(2.5f / frames);
            std::string heard;
            for (const std::string& line : diary->lines) heard += line + " ";
            EXPECT_EQ(heard, expected) << frames;
            // The string makes this a comparison of text; two char pointers would compare
            // addresses.
            EXPECT_EQ(figure->Get<AnimationPlayer>()->isPlaying(), clip == std::string("Swings"));
        }
    }
}

TEST_F(AnimationTest, APlayerDrivesFieldsAndCanBeScrubbed) {
    AddClip(
        "Fade",
        R"("tracks": {".": {"Diary.ink": [[0, "#ff0000"], [2, "#0000ff00", "Linear"]]}, "Leg": {"active": false}})");
    // With "clips" instead of "clip" the test starts the clip by name. Play poses at once, as Leg
    // is off before any step.
    Use(R"("AnimationPlayer": {"clips": ["@Fade"]})");
    auto& player = *figure->Get<AnimationPlayer>();
    player.Play("Fade");
    EXPECT_FALSE(Bone("Leg").activeSelf());
    player.setTime(1.0f);
    // Applies the time just set without a step. Halfway from opaque red to clear blue, red, blue
    // and alpha are all 0.5.
    player.Sample();
    EXPECT_EQ(diary->ink, (Color{0.5f, 0.0f, 0.5f, 0.5f}));
}

TEST_F(AnimationTest, ASelectorChangesTheStateAtTheNextStepAndThePoseFadesOver) {
    world.Step();
    EXPECT_FLOAT_EQ(hipHeight(), 11.0f);
    EXPECT_LT(Angle(Bone("Arm").localRotation(), FromEuler(10, 90, 0)), 0.1f);

    // Setting the selector alone changes nothing yet, so the state is still Move on the next line.
    animator->SetInteger("body", 1);
    EXPECT_TRUE(animator->CurrentState().IsName("Move"));
    world.Run(0.1f);
    EXPECT_TRUE(animator->CurrentState().IsTag("Attack"));
    // A tenth of a second is half of Swing's fade, so the hips are midway between 11 and 9.
    EXPECT_NEAR(hipHeight(), 10.0f, 1e-3f);

    // Selecting the current state again must not restart it: the time runs on to 1.5 lengths, and
    // "+swing1" and the events appear once.
    animator->SetInteger("body", 1);
    world.Run(1.4f);
    EXPECT_FLOAT_EQ(hipHeight(), 9.0f);
    EXPECT_NEAR(animator->CurrentState().normalizedTime, 1.5f, 1e-3f);
    EXPECT_THAT(diary->lines, ElementsAre("+move1", "-move", "+swing1", "raise", "hit", "lower"));
}

// Several requests before one step lead to a single change, to the state asked for last; the state
// that lost is never entered and leaves no line.
TEST_F(AnimationTest, TheNewestRequestWins) {
    const auto select = [&](int id) { animator->SetInteger("body", id); };
    const struct {
        const char* what;
        std::function<void()> ask;
        std::vector<std::string> lines;
    } cases[] = {
        {"selector after play", [&] { animator->Play("Swing"), select(2); }, {"-move", "+hurt1"}},
        {"play after selector", [&] { select(1), animator->Play("Hurt"); }, {"-move", "+hurt1"}},
        {"selector over a due transition", [&] { animator->SetTrigger("cheer"), select(2); }, {"-move", "+hurt1"}},
        {"from an exit", [&] { select(1), diary->onLine = [&](auto&) { select(2); }; }, {"-move", "+hurt1"}},
        {"away and back", [&] { select(1), select(0); }, {"-move", "+move2"}},
        {"an unknown id", [&] { select(99); }, {"-move", "+move2"}},
    };
    // A new figure for each case keeps the numbers predictable: its first entry is "+move1" again.
    for (const auto& [what, ask, lines] : cases) {
        SCOPED_TRACE(what);
        Use(R"("Animator": {"graph": "@Graph"})");
        world.Step();
        EXPECT_THAT(diary->Take(), ElementsAre("+move1"));
        ask();
        world.Step();
        EXPECT_EQ(diary->Take(), lines);
        // select works on the animator member, which soon means the next figure, so a callback
        // left behind in this diary could steer the wrong one.
        diary->onLine = nullptr;
    }
}

TEST_F(AnimationTest, ATriggerWaitsForItsTransitionAndIsUsedUpButNeverToReEnterTheState) {
    // At pace 2 the condition "pace < 1" fails, and the trigger has to stay set through three
    // steps until the pace drops.
    animator->SetFloat("pace", 2.0f);
    animator->SetTrigger("cheer");
    world.Step(3);
    EXPECT_TRUE(animator->CurrentState().IsName("Move"));
    animator->SetFloat("pace", 0.0f);
    world.Run(0.9f);
    EXPECT_TRUE(animator->CurrentState().IsName("Cheer"));
    // 0.9 and 0.3 seconds pass the one second at which Cheer goes back to Move.
    world.Run(0.3f);
    EXPECT_TRUE(animator->CurrentState().IsName("Move"));

    animator->SetTrigger("cheer");
    world.Step();
    EXPECT_TRUE(animator->CurrentState().IsName("Cheer"));
    world.Run(0.5f);
    // A restart would throw the time back to the start, so a time that keeps growing proves that
    // Cheer was not entered again.
    const float before = animator->CurrentState().normalizedTime;
    animator->SetTrigger("cheer");
    world.Step();
    EXPECT_TRUE(animator->CurrentState().IsName("Cheer"));
    EXPECT_GT(animator->CurrentState().normalizedTime, before);
    // The trigger found no transition to use it up, so it still reads as 1.
    EXPECT_EQ(animator->GetFloat("cheer"), 1.0f);
}

TEST_F(AnimationTest, BlendsMixPoseAndLengthAndAMaskedLayerCoversOnlyItsBranch) {
    // Pace 1 lies halfway between Stand at 0 and Run at 2. Hips: (11 + 13) / 2 = 12. Length: (1 +
    // 0.5) / 2 = 0.75. Run has no track for Arm, so Stand's 10 degrees count half.
    animator->SetFloat("pace", 1.0f);
    world.Step();
    EXPECT_FLOAT_EQ(hipHeight(), 12.0f);
    EXPECT_FLOAT_EQ(animator->CurrentState().length, 0.75f);
    EXPECT_NEAR(PitchOf("Arm"), 5.0f, 0.1f);

    // Aim plays Swing, whose hips track would lower the figure, but the mask starts at Chest and
    // leaves the hips at 12. The arm pitches by 90 degrees, so the muzzle points straight down.
    animator->SetInteger("arms", 7);
    world.Step();
    EXPECT_FLOAT_EQ(hipHeight(), 12.0f);
    EXPECT_THAT(Bone("Muzzle").forward(), IsNear(-kUp));

    animator->SetInteger("arms", 0);
    world.Step();
    EXPECT_NEAR(PitchOf("Arm"), 5.0f, 0.1f);
}

TEST_F(AnimationTest, DeactivationRestartsTheGraphEvenFromInsideItsOwnStep) {
    for (const std::string moment : {"-move", "+swing1", "raise"}) {
        SCOPED_TRACE(moment);
        Use(R"("Animator": {"graph": "@Graph"})");
        world.Step();
        // Switches the figure off at the chosen line. The check of activeSelf keeps it off, as the
        // exit line that this causes would otherwise switch it on again.
        diary->onLine = [&](const std::string& line) { figure->SetActive(figure->activeSelf() && line != moment); };
        animator->SetInteger("body", 1);
        world.engine().Step(2.0f);
        // Once Swing has been entered, deactivation has to leave it and drop the events that
        // remain in the two seconds. Stopped at "-move", Swing was never entered and owes no exit.
        EXPECT_EQ(diary->Take().back(), moment == "-move" ? "-move" : "-swing");

        diary->onLine = nullptr;
        figure->SetActive(true);
        world.Step();
        // The figure wakes in Move although "body" was last set to 1, and its behaviour has kept
        // its count.
        EXPECT_THAT(diary->Take(), ElementsAre("+move2"));
    }
}

TEST_F(AnimationTest, OnlyBonesThatAreSeenOrReadArePosed) {
    // Pace 2 is pure Run, which would turn Leg by 40 degrees, yet a bone that is merely drawn
    // stays at rest here until it is kept posed.
    animator->SetFloat("pace", 2.0f);
    world.Step();
    EXPECT_EQ(PitchOf("Leg"), 0.0f);
    animator->KeepPosed(Bone("Leg"));
    world.Step();
    EXPECT_NEAR(PitchOf("Leg"), 40.0f, 0.1f);

    // Off screen the hips stay at 13 although Swing would lower them, while time runs on past the
    // "hit" at 0.5.
    animator->isOnScreen = [] { return false; };
    animator->SetInteger("body", 1);
    world.Run(0.6f);
    EXPECT_FLOAT_EQ(hipHeight(), 13.0f);
    EXPECT_EQ(diary->lines.back(), "hit");
}

// Headless, a rig of drawn bones alone poses nothing until one is kept posed; its states and events go on.
TEST_F(AnimationTest, ARigThatPosesNothingStillRunsItsStatesAndTakesUpABoneKeptPosed) {
    AddClip("Kick",
            R"("loop": true, "length": 1, "tracks": {"Leg": {"rotation": 40}}, "events": [[0.5, "Note", "kick"]])");
    world.AddFile("resources/DollGraph.json", R"({"$type": "AnimationGraph",
        "layers": {"Body": {"states": {"Kick": {"clip": "@Kick"}}}}})");
    world.AddFile("resources/Doll.json", R"({"Diary": {}, "children": {"Leg": {"Renderer": {}}}})");
    Node& doll = world.Spawn(R"({"template": "Doll", "Animator": {"graph": "@DollGraph"}})");
    Node& leg = *doll.Find("Leg");
    world.Run(0.6f);
    EXPECT_EQ(ToEuler(leg.localRotation()).x, 0.0f);
    EXPECT_THAT(doll.Get<Diary>()->lines, ElementsAre("kick"));
    EXPECT_NEAR(doll.Get<Animator>()->CurrentState().normalizedTime, 0.6f, 0.02f);

    // One step is enough, as the track holds 40 degrees throughout and the time reached does not
    // matter.
    doll.Get<Animator>()->KeepPosed(leg);
    world.Step();
    EXPECT_NEAR(ToEuler(leg.localRotation()).x, 40.0f, 0.1f);
}

// The first pass may grow buffers; the second repeats the same changes and must get by with them.
TEST_F(AnimationTest, ChangingAndBlendingStatesAllocatesNothingOnceWarm) {
    const auto exercise = [&] {
        for (int frame = 0; frame < 200; ++frame) {
            // Clearing keeps the list's memory, which Take would give away, so the diary adds no
            // allocations of its own.
            diary->lines.clear();
            // Pace climbs from 0 to 1.9 in tenths, and "body" holds 0, 1 and 2 for three frames
            // each: frame 7 gives 0.7 and Hurt.
            animator->SetFloat("pace", frame % 20 / 10.0f);
            animator->SetInteger("body", frame / 3 % 3);
            world.Step();
        }
    };
    exercise();
    const support::AllocationCounter allocations;
    exercise();
    EXPECT_EQ(allocations.count(), 0);
}

TEST_F(AnimationTest, ATimelineCoversItsActorHoldsAndLetsGo) {
    auto& timeline = *world.Spawn(R"({"TimelinePlayer": {"tracks": {"Hero": "@Run"}}})").Get<TimelinePlayer>();
    // Bind refuses a name that has no track in the timeline.
    EXPECT_FALSE(timeline.Bind("Villain", *animator));
    ASSERT_TRUE(timeline.Bind("Hero", *animator));
    timeline.Play();
    world.Run(1.0f);
    // Run lasts half a second, so after one second the timeline stands at its end and holds the
    // pose.
    EXPECT_EQ(timeline.time, timeline.duration());
    EXPECT_FLOAT_EQ(hipHeight(), 13.0f);
    // Half the weight puts the hips midway between the timeline's 13 and the 11 of the actor's own
    // graph.
    timeline.weight = 0.5f;
    world.Step(2);
    EXPECT_FLOAT_EQ(hipHeight(), 12.0f);
    timeline.Stop();
    world.Step();
    EXPECT_FLOAT_EQ(hipHeight(), 11.0f);
}

TEST_F(AnimationTest, EachBoundActorOfATimelineFadesOnItsOwn) {
    auto& timeline =
        *world.Spawn(R"({"TimelinePlayer": {"tracks": {"Hero": "@Run", "Guard": "@Run"}}})").Get<TimelinePlayer>();
    Animator& hero = *animator;
    // Spawned directly and not with Use, which would move figure and animator away from the hero.
    Node& guardFigure = world.Spawn(R"({"template": "Figure", "Animator": {"graph": "@Graph"}})");
    const auto hips = [](Node& figure) { return figure.Find("**/Hips")->localPosition().y; };
    ASSERT_TRUE(timeline.Bind("Hero", hero));
    ASSERT_TRUE(timeline.Bind("Guard", *guardFigure.Get<Animator>()));
    timeline.Play();
    world.Run(1.0f);
    ASSERT_EQ(timeline.wrapMode, TimelineWrapMode::Hold);
    EXPECT_FLOAT_EQ(hips(*figure), 13.0f);

    // Hips stand at 11 + 2 * weight, so 0.25 gives 11.5. Weights are limited to 0 and 1: 2 acts as
    // 1, and -1 as 0.
    const struct {
        float hero, guard;
        float heroHips, guardHips;
    } cases[] = {{1.0f, 0.5f, 13.0f, 12.0f}, {0.25f, 0.0f, 11.5f, 11.0f}, {2.0f, -1.0f, 13.0f, 11.0f}};
    for (const auto& [heroWeight, guardWeight, heroHips, guardHips] : cases) {
        SCOPED_TRACE(heroWeight);
        timeline.setTrackWeight("Hero", heroWeight);
        timeline.setTrackWeight("Guard", guardWeight);
        world.Step();
        EXPECT_FLOAT_EQ(hips(*figure), heroHips);
        EXPECT_FLOAT_EQ(hips(guardFigure), guardHips);
    }
    // The limited weight is what is kept, not the 2 that was passed in.
    EXPECT_FLOAT_EQ(timeline.trackWeight("Hero"), 1.0f);

    timeline.setTrackWeight("Guard", 1.0f);
    timeline.Unbind("Hero");
    world.Step();
    EXPECT_FLOAT_EQ(hips(*figure), 11.0f) << "an unbound actor goes back to its own graph";
    EXPECT_FLOAT_EQ(hips(guardFigure), 13.0f);
    EXPECT_EQ(timeline.trackWeight("Hero"), 0.0f);
}

TEST_F(AnimationTest, AVariantSwapsAClipAndKeepsTheRestOfTheState) {
    world.AddFile("resources/Variant.json",
                  R"({"$base": "Graph", "layers": {"Body": {"states": {"Swing": {"clip": "@Run"}}}}})");
    // The selector is set before the first step, so the graph starts in Swing with no "+move1" and
    // no fade, and the hips are at Run's 13 at once. The id and the behaviour still come from the
    // base.
    Use(R"("Animator": {"graph": "@Variant"})");
    animator->SetInteger("body", 1);
    world.Step();
    EXPECT_FLOAT_EQ(hipHeight(), 13.0f);
    EXPECT_THAT(diary->lines, ElementsAre("+swing1"));
}

TEST_F(AnimationTest, BadDataIsLoud) {
    // Overrides fields of Hurt on top of the valid graph, so the given fields are the one thing
    // that can fail.
    const auto state = [](const std::string& fields) {
        return R"({"$base": "Graph", "layers": {"Body": {"states": {"Hurt": {)" + fields + "}}}}}";
    };
    // These mistakes show in the data alone, so loading throws; an event at 0.6, for instance,
    // lies beyond Run's length of 0.5.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"$base": "Run", "tracks": {"Leg": {"scale": [[0.2, 1], [0.1, 2]]}}})", "Leg.scale: each key"},
        {R"({"$base": "Run", "events": [[0.6, "Note"]]})", "beyond"},
        {R"({"$base": "Run", "mirror": {"Leg": "Tail"}})", "\"Tail\" has no tracks"},
        {state(R"("id": 1)"), "states.Hurt: another state has the id 1"},
        {state(R"("speedParameter": "haste")"), "no parameter \"haste\""},
        {state(R"("transitions": [{"to": "Gone", "exitTime": 1}])"), "no state \"Gone\""},
        {state(R"("transitions": [{"to": "Move", "when": ["pace >= 1"]}])"), "expected a trigger"},
    };
    for (int index = 0; const auto& [json, message] : cases) {
        // Names run from Bad1 to Bad7, so no case loads the file of another.
        const std::string name = fmt::format("Bad{}", ++index);
        world.AddFile("resources/" + name + ".json", json);
        EXPECT_THAT([&] { assets::Load<Asset>(name); }, testing::ThrowsMessage<DataError>(HasSubstr(message)));
    }

    // These names can be checked only against a figure, so they are logged and not thrown. "Tail?"
    // is missing too, but the question mark makes it optional and it raises no error.
    AddClip("Typos",
            R"("tracks": {"Tail?": {"scale": 2}, "Hip": {"scale": 2}, "Leg": {"size": 2}}, "events": [[0, "Not"]])");
    Use(R"("AnimationPlayer": {"clip": "@Typos"})");
    EXPECT_THAT(world.log.TakeErrors(), ElementsAre(HasSubstr("\"Hip\""), HasSubstr("\"size\""), HasSubstr("\"Not\"")));
}

}  // namespace
}  // namespace engine
