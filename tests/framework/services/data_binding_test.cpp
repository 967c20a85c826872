/*
 * Checks that values set on a binding context reach the labels, images and lists below it. A test
 * spawns a context with one child that carries the binding, sets values by key, and reads back
 * what the widgets show. Labels are read after a frame has passed, whereas colours and sprites
 * must be in place as soon as the value is set.
 */
#include "engine/graphics/texture.h"
#include "engine/scene/assets.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "framework/services/data_context.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using testing::ElementsAre;

struct Score {
    std::string name;
    std::optional<int> points;
};
ENGINE_TYPE(Score) {
    // A pattern asks for this as `row.name`, without the underscore, so the lookup has to allow
    // for the prefix.
    type.Field("_name", &Score::name);
    type.Field("points", &Score::points);
}

class DataBindingTest : public support::WorldTest {
protected:
    DataBindContext& SpawnContext(std::string_view child) {
        const std::string json = fmt::format(R"({{"DataBindContext": {{}}, "children": {{"Child": {}}}}})", child);
        return *world.Spawn(json).Get<DataBindContext>();
    }

    std::vector<std::string> Labels() {
        // Changes to text and rows are given a frame to appear before the labels are collected.
        world.Step();
        std::vector<std::string> texts;
        for (const auto* label : engine::FindAllInScenes<engine::Text>()) texts.push_back(label->text());
        return texts;
    }
};

TEST_F(DataBindingTest, ALabelIsRebuiltFromItsPatternOnceAnyKeyIsKnown) {
    // The first key has a format and turns 2.75 into 2.8. The second has one colon too many for a
    // format and shows the plain value. `{x}` has single braces and is ordinary text.
    const std::string pattern = "{{hp:0.0}} {{hp:0:0}} {{who}} {x}";
    DataBindContext& context = SpawnContext(R"({"BindText": {}, "Text": {"text": ")" + pattern + "\"}}");
    context.BindAll();
    // A key that the pattern doesn't mention must leave it untouched. Only `hp` below causes the
    // rebuild, and `who`, still unknown, then becomes empty.
    context.Set("other", 1);
    EXPECT_THAT(Labels(), ElementsAre(pattern));
    context.Set("hp", 2.75f);
    EXPECT_THAT(Labels(), ElementsAre("2.8 2.75  {x}"));
    context.Set("who", "Tovo");
    // An empty optional counts as no new value, so the name set before it stays.
    context.Set("who", std::optional<std::string>());
    EXPECT_THAT(Labels(), ElementsAre("2.8 2.75 Tovo {x}"));
}

TEST_F(DataBindingTest, AnImageTakesItsColourAndSprite) {
    DataBindContext& context = SpawnContext(
        R"({"Image": {}, "BindColor": {"key": "tint", "graphic": "."}, "BindImage": {"key": "face", "image": "."}})");
    engine::Texture& face = engine::assets::Create<engine::Texture>();
    context.Set("tint", engine::Color{1, 0, 0});
    context.Set("face", engine::Ref(face));
    // No frame is run between setting the values and looking at the image.
    const auto& image = *context.node().GetInChildren<engine::Image>();
    EXPECT_EQ(image.color, (engine::Color{1, 0, 0}));
    EXPECT_EQ(image.sprite.get(), &face);
}

TEST_F(DataBindingTest, AListShowsEachChangeOfItsItems) {
    world.AddFile("resources/Row.json", R"({"BindText": {}, "Text": {"text": "{{row.name}}={{row.points}}"}})");
    DataBindContext& context =
        SpawnContext(R"({"BindList": {"key": "scores", "itemKey": "row", "itemPrefab": "@Row"}})");
    const auto scores = std::make_shared<ObservableList>("scores");
    const auto first = std::make_shared<Score>(Score{"a", 1});
    scores->Add(first);
    context.Set("scores", scores);
    // This item arrives after the list was bound, so it shows up only if the binding listens to
    // the list.
    scores->Add(Score{"b"});
    EXPECT_THAT(Labels(), ElementsAre("a=1", "b=1"));
    // The item is found by its pointer. The row that remains has no points and shows nothing after
    // the equals sign.
    scores->Remove(first);
    EXPECT_THAT(Labels(), ElementsAre("b="));
    // A plain vector under the same key replaces the observable list, and the rows of the old one
    // must go.
    context.Set("scores", std::vector<Score>{{"c", 3}});
    EXPECT_THAT(Labels(), ElementsAre("c=3"));
}

}  // namespace
}  // namespace kestrelfall
