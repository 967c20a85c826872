/*
 * Checks how JSON files, the references between them and settings strings become live nodes,
 * components and assets. The sample types are registered with ENGINE_TYPE, which is what lets data
 * name their fields and methods and has their checks run. The fixture adds a recipe and a two-lamp
 * prefab that point at each other; the tests spawn, vary or break such data and compare the
 * objects that come out. Tests that need settings or a server restart the world first, and the
 * fixture's files can still be loaded afterwards.
 */
#include "engine/core/bound_event.h"
#include "engine/core/curve.h"
#include "engine/core/data_error.h"
#include "engine/scene/asset_store.h"
#include "engine/scene/assets.h"
#include "engine/scene/layers.h"
#include "engine/scene/overrides.h"
#include "support/test_world.h"

namespace engine {
namespace {

using support::IsNear;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

enum class Mood { Calm, Angry };
ENGINE_ENUM(Mood, Calm, Angry)

struct Recipe : Asset {
    int portions = 1;
    Color color;
    Ref<Node> dish;
};

struct Tuning {
    float gain = 1.0f;
    std::vector<int> steps;
};

class Lamp : public Component {
public:
    float power = 1.0f;
    Mood mood = Mood::Calm;
    Tuning tuning;
    Curve curve;
    LayerMask mask;
    OrderedMap<Mood, Ref<Node>> moodNodes;
    Ref<Lamp> partner;
    Ref<Node> target;
    Ref<Recipe> recipe;
    BoundEvent<float> dimmed;

    void Point(Node* at) { target = at; }
    // Registered below through `type.Check`, so it judges values that came from files or settings.
    // Exactly 0 passes; -1 is refused.
    void Check() const {
        if (power < 0) throw DataError("a lamp's power is not below 0");
    }
    // The brackets show which way a label came in: reading data writes `_label` directly, so a
    // setting of 12 stays "12", while a bound call goes through here and turns "low" into "<low>".
    void setLabel(const std::string& label) { _label = "<" + label + ">"; }
    const std::string& label() const { return _label; }

private:
    // The registration below takes the address of the private `_label`, which needs this access.
    ENGINE_FRIEND(Lamp);
    std::string _label;
};

struct Beacon : Lamp {
    int flashes = 0;
};

// Shared by every Ear and never emptied by itself, so a test clears it before the moves it wants
// to count.
std::vector<std::string> heardMoves;

struct Ear : Component {
    std::string label;
    void OnMoved() override { heardMoves.push_back(label); }
};

struct SharpEar : Ear {};

ENGINE_TYPE(Recipe, Asset) {
    ENGINE_FIELDS(portions, color, dish);
    type.Check([](Recipe& recipe) {
        if (recipe.portions < 1) throw DataError("a recipe feeds somebody");
    });
}

ENGINE_TYPE(Tuning) { ENGINE_FIELDS(gain, steps); }

ENGINE_TYPE(Lamp, Component) {
    ENGINE_FIELDS(power, mood, tuning, curve, mask, moodNodes, partner, target, recipe, dimmed);
    type.Check(&Lamp::Check);
    type.Field("label", &Lamp::_label, &Lamp::setLabel);
    type.Method("Point", &Lamp::Point);
}

// Only the added field is listed; those of Lamp come with the base, so data may set `tuning` or
// `mask` on a Beacon too.
ENGINE_TYPE(Beacon, Lamp) { type.Field("flashes", &Beacon::flashes); }

ENGINE_TYPE(Ear, Component) { ENGINE_FIELDS(label); }

ENGINE_TYPE(SharpEar, Ear) {}

class DataTest : public support::WorldTest {
protected:
    DataTest() {
        // Soup's dish is Pair and Pair's recipe is Soup, so loading either one has to cope with a
        // cycle.
        world.AddFile("resources/Soup.json", R"({"$type": "Recipe", "portions": 4, "dish": "@Props/Pair"})");
        // References are paths from the node that holds them: "Arm/Hand" leads down, ".." from
        // Hand is Arm, and "/" is the prefab's root.
        world.AddFile("resources/Props/Pair.json", R"({
            "Lamp": {"power": 2, "tuning": {"gain": 3, "steps": [1, 2]}, "partner": "Arm/Hand", "recipe": "@Soup"},
            "children": {"Arm": {"children": {"Hand": {"Lamp": {"partner": "/", "moodNodes": {"Angry": ".."}}}}}}
        })");
    }
};

TEST_F(DataTest, CopiesLeadTheirReferencesIntoThemselvesAndShareAssets) {
    for (Node* copy : {&world.Spawn("Props/Pair"), &world.Spawn("Props/Pair")}) {
        Lamp& top = *copy->Get<Lamp>();
        Lamp& hand = *copy->Find("**/Hand")->Get<Lamp>();
        EXPECT_EQ(top.partner, &hand);
        EXPECT_EQ(hand.partner, &top);
        EXPECT_EQ(hand.moodNodes[Mood::Angry], copy->Find("Arm"));
        EXPECT_EQ(top.recipe, assets::Load<Recipe>("Soup"));
        // The dish is the template itself and not the copy just spawned, since assets are shared
        // and not copied along.
        EXPECT_TRUE(top.recipe->dish->isTemplate());
    }
    // Two copies with two lamps each make four; the lamps of the loaded template are not counted.
    EXPECT_EQ(FindAllInScenes<Lamp>().size(), 4u);
}

TEST_F(DataTest, VariantsAndNestedTemplatesOverrideOnlyWhatTheyName) {
    // "Arm/Hand" reaches a nested node by its path, and "Lamp#2" adds a second Lamp beside the one
    // there. "/Right" starts at the root of this text, while the "/" written inside Pair still
    // means the root of that Pair.
    Node& root = world.Spawn(R"({"children": {
        "Left": {"template": "Props/Pair", "position": [1, 2, 3], "layer": "Ground",
                 "Beacon": {"$replaces": "Lamp", "flashes": 3, "tuning": {"gain": 5}, "mask": ["Ground"]},
                 "children": {"Arm/Hand": {"Lamp": {"target": "/Right"}, "Lamp#2": {"curve": [[0, 0], [2, 8]]}}}},
        "Right": {"template": "Props/Pair", "Lamp": {"recipe": {"$base": "Soup", "color": "#ff000080"}}}
    }})");
    Beacon& left = *root.GetInChildren<Beacon>();
    // One component, because the Beacon took the Lamp's place instead of joining it.
    EXPECT_EQ(left.node().components().size(), 1);
    EXPECT_THAT(left.node().position(), IsNear(Vec3(1, 2, 3)));
    EXPECT_TRUE(left.mask.Contains(left.node().layer()));
    // Power is not named in the override, so Pair's 2 survives the change of type. The same holds
    // inside `tuning`: gain goes from 3 to 5 and the steps stay.
    EXPECT_EQ(left.power, 2.0f);
    EXPECT_EQ(left.tuning.gain, 5.0f);
    EXPECT_THAT(left.tuning.steps, ElementsAre(1, 2));
    EXPECT_EQ(left.partner->partner, &left);
    EXPECT_EQ(left.partner->target, root.Find("Right"));
    // The curve runs from (0, 0) to (2, 8); at 0.5, a quarter of the way, it gives 2.
    EXPECT_EQ(left.partner->node().GetAll<Lamp>()[1]->curve.Evaluate(0.5f), 2.0f);

    // "$base" makes a variant of Soup: the portions it does not name stay at 4, and the colour is
    // its own.
    const Recipe& recipe = *root.Find("Right")->Get<Lamp>()->recipe;
    EXPECT_EQ(recipe.portions, 4);
    EXPECT_EQ(recipe.color.g, 0.0f);
}

TEST_F(DataTest, AReplacementTakesTheReplacedOnesTurnToHearOfMoves) {
    world.AddFile("scenes/Yard.json", R"({"children": {"Post": {
        "Ear": {"label": "first"}, "Ear#2": {"label": "second"}, "SharpEar": {"$replaces": "Ear", "label": "sharp"}
    }}})");
    world.LoadScene("Yard");
    Node& post = FindInScenes<SharpEar>()->node();

    // Only a pose that was read can move.
    heardMoves.clear();
    EXPECT_THAT(post.position(), IsNear(Vec3(0, 0, 0)));
    post.setPosition({1, 0, 0});
    // "sharp" stands where "first" stood, ahead of "second", although it comes last in the file.
    // "first" is gone and hears nothing.
    EXPECT_THAT(heardMoves, ElementsAre("sharp", "second"));
}

TEST_F(DataTest, BoundCallsTakeAConstantOrTheEventsOwnArgument) {
    // Without "with" the call receives the raised value; with it, the constant is converted to
    // what the call takes, so "Sign" becomes a node for Point. "Other:Lamp" picks a component on
    // the node.
    Node& root = world.Spawn(R"({"children": {"Other": {"Lamp": {}}, "Sign": {}}, "Lamp": {"dimmed": [
        {"target": "Other", "call": "power"},
        {"target": "Other", "call": "label", "with": "low"},
        {"target": "Other:Lamp", "call": "Point", "with": "Sign"},
        {"target": "Sign", "call": "SetActive", "with": false}]}})");
    root.Get<Lamp>()->dimmed.Raise(0.25f);

    const Lamp& other = *root.Find("Other")->Get<Lamp>();
    EXPECT_EQ(other.power, 0.25f);
    EXPECT_EQ(other.label(), "<low>");
    EXPECT_EQ(other.target, root.Find("Sign"));
    EXPECT_FALSE(root.Find("Sign")->activeSelf());
}

TEST_F(DataTest, BadDataNamesTheFileTheNodeAndTheField) {
    const struct {
        const char* node;
        const char* complaint;
    } cases[] = {
        {R"({"Lantern": {}})", "Lantern: there is no such component"},
        {R"({"Lamp": {"powr": 1}})", "powr: Lamp has no such field"},
        {R"({"Lamp": {"$replace": "Lamp"}})", "$replace: Lamp has no such field"},
        {R"({"Lamp": {"tuning": {"steps": [1, 2.5]}}})", "tuning.steps.1: expected a whole number"},
        {R"({"Lamp": {"mood": "Glad"}})", "mood: Mood has no member \"Glad\""},
        {R"({"Lamp": {"partner": "../Nowhere"}})", "partner: there is no node"},
        {R"({"Lamp": {"partner": ".."}})", "partner: \"..\" is no Lamp"},
        {R"({"Lamp": {"recipe": "@Stew"}})", "recipe: there is no file"},
        {R"({"Lamp": {"dimmed": {"call": "Point"}}})", "dimmed: \".\" has no \"Point\" that takes"},
        {R"({"Lamp": {}, "Lamp": {}})", "is there twice"},
        {R"({"layer": "Attic"})", "no layer \"Attic\""},
        {R"({"template": "Broken"})", "contains itself"},
    };
    for (const auto& [node, complaint] : cases) {
        // Every case writes its own Broken.json, so each begins with a fresh engine.
        world.Restart();
        // Doubled braces come out single and the lone pair takes the node, giving for instance
        // {"children": {"Shelf": {"Lantern": {}}}}.
        world.AddFile("resources/Broken.json", fmt::format(R"({{"children": {{"Shelf": {}}}}})", node));
        EXPECT_THAT(
            [] { assets::Load<Node>("Broken"); },
            ThrowsMessage<DataError>(AllOf(HasSubstr("Broken.json"), HasSubstr("Shelf"), HasSubstr(complaint))));
    }
}

TEST_F(DataTest, PathsAreOnlyLookedUp) {
    // Asking for a component type yields the one on the prefab's root. A wrong type or an unknown
    // path yields null here and does not throw.
    EXPECT_NE(assets::Load<Lamp>("Props/Pair"), nullptr);
    EXPECT_THAT(assets::List("Props"), ElementsAre("Props/Pair"));
    EXPECT_EQ(assets::Load<Node>("Soup"), nullptr);
    // Some of these would reach Soup in a file system, but a path counts only when spelled just as
    // it is listed.
    for (const char* path : {"Props/../Soup", "./Soup", "Soup.json", "/Soup", "../project", ""}) {
        EXPECT_EQ(assets::Load<TextAsset>(path), nullptr) << path;
    }
}

TEST_F(DataTest, TheServerLeavesOutClientOnlyBranchesAndWhatLeadsIntoThem) {
    world.Restart({.isServer = true});
    Node& root = world.Spawn(R"({
        "Lamp": {"target": "Hud/Label", "partner": "**/Label", "dimmed": {"target": "Hud", "call": "Show"}},
        "children": {"Hud": {"clientOnly": true, "TypeOfTheClient": {}, "children": {"Label": {}}}}})");
    // An unknown component type is otherwise an error, so the spawn succeeds only if the branch is
    // dropped before TypeOfTheClient is looked up. References into the branch end up empty.
    EXPECT_TRUE(root.children().empty());
    EXPECT_FALSE(root.Get<Lamp>()->target);
}

TEST_F(DataTest, SettingsOverrideEveryObjectOfTheType) {
    world.Restart({.settings = {"Lamp.tuning.steps.1=9", "Lamp.mood=Angry", "Lamp.label=12", "Recipe.portions=7"}});
    const Lamp& lamp = *world.Spawn("Props/Pair").Get<Lamp>();
    // The setting replaces one entry of a list that the file supplied: [1, 2] becomes [1, 9].
    EXPECT_THAT(lamp.tuning.steps, ElementsAre(1, 9));
    EXPECT_EQ(lamp.partner->mood, Mood::Angry);
    EXPECT_EQ(lamp.label(), "12");
    EXPECT_EQ(lamp.recipe->portions, 7);

    for (const std::string setting :
         {"Lantern.power=1", "Lamp.powr=1", "Lamp.power=much", "Lamp.power", "Lamp=1", "Tuning.gain=2"}) {
        // "Lamp.power" has no '=', so `find` returns npos and the whole string is the key.
        const std::string key = setting.substr(0, setting.find('='));
        EXPECT_THAT([&] { world.Restart({.settings = {setting}}); }, ThrowsMessage<DataError>(HasSubstr(key)));
    }
}

TEST_F(DataTest, SettingsAreCheckedWhereverTheirTypesAreWrittenBeforeAnythingRuns) {
    world.AddFile("scenes/Hall.json", R"({"children": {"Desk": {"Beacon": {}}}})");
    world.AddFile("resources/Stew.json", R"({"$type": "Recipe", "portions": 2})");
    const struct {
        const char* setting;
        const char* complaint;
    } cases[] = {
        {"Lamp.power=-1", "a lamp's power is not below 0"},
        {"Beacon.power=-1", "a lamp's power is not below 0"},
        {"Recipe.portions=0", "a recipe feeds somebody"},
        {"Lamp.powr=1", "Lamp has no field \"powr\"; its fields are enabled, power, mood, tuning"},
        {"Lamps.power=1", "there is no type \"Lamps\"; the nearest are Lamp"},
    };
    // The engine looks before the test's files are there, so the test asks again.
    const auto start = [&](std::string setting) {
        world.Restart({.settings = {std::move(setting)}});
        overrides::CheckWhereSet();
    };
    for (const auto& [setting, complaint] : cases) {
        EXPECT_THAT([&] { start(setting); }, ThrowsMessage<DataError>(HasSubstr(complaint))) << setting;
    }
    // Zero is the lowest power that the check lets through.
    start("Lamp.power=0");
    // What was read only to be searched is not held for the rest of the run.
    EXPECT_FALSE(AssetStore::Get().FindJson("Stew")->json);
    EXPECT_TRUE(AssetStore::Get().FindJson("Props/Pair")->json);
    world.LoadScene("Hall");
    // The setting names Lamp, yet it reaches the Beacon, which would otherwise start at power 1.
    EXPECT_EQ(FindInScenes<Beacon>()->power, 0.0f);
}

}  // namespace
}  // namespace engine
