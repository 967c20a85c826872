/*
 * Lays out short texts and checks line starts, glyphs and sizes. Box widths are measured from
 * sample texts with the same font, so the expectations do not depend on its actual metrics. The
 * last test follows a text mesh through to its quads in a canvas draw list.
 */
#include "engine/graphics/text_layout.h"

#include "engine/graphics/canvas_draw_list.h"
#include "engine/graphics/font.h"
#include "engine/graphics/text_mesh.h"
#include "support/test_world.h"

namespace engine {
namespace {

using testing::ElementsAre;

class TextLayoutTest : public support::WorldTest {
protected:
    float WidthOf(std::string_view text) {
        // Replaces whatever the layout held, so a width has to be measured before the arrangement
        // under test.
        layout.Arrange(text, {}, Vec2(kInfinity));
        return layout.size().x;
    }

    std::vector<int> LineStarts() const {
        std::vector<int> starts;
        for (const TextLayout::Line& line : layout.lines()) starts.push_back(line.byte);
        return starts;
    }

    TextLayout layout;
};

TEST_F(TextLayoutTest, WrapsAtBlanksAndBreaksOnlyWordsThatFitNoLine) {
    // Starts are byte offsets. A run of blanks at a break is swallowed, so the third text resumes
    // at 8. An empty line has a start of its own, and an empty text has no lines. The long word
    // breaks after four letters, since the blank in the measured width has no room for a fifth.
    const struct {
        std::string_view text;
        std::vector<int> starts;
    } cases[] = {{"oo oo", {0}},        {"oo oo oo", {0, 6}}, {"oo oo   oo", {0, 8}},
                 {"o\n\no", {0, 2, 3}}, {"oooooooo", {0, 4}}, {"", {}}};
    const float width = WidthOf("oo oo");
    for (const auto& [text, starts] : cases) {
        layout.Arrange(text, {.wrap = true}, {width, kInfinity});
        EXPECT_EQ(LineStarts(), starts) << text;
    }
}

TEST_F(TextLayoutTest, ATextTooWideShrinksSpillsOrIsCut) {
    const Vec2 box(WidthOf("ooo"), 10.0f);
    layout.Arrange("oooo", {.overflow = TextOverflow::Shrink}, box);
    EXPECT_NEAR(layout.size().x, box.x, 0.01f);
    EXPECT_EQ(layout.fittingBytes(), 4);

    layout.Arrange("oooo", {.align = Alignment::Right, .overflow = TextOverflow::Spill}, box);
    // Aligned right, the text is one letter too wide and hangs out on the left, which puts the
    // second glyph at 0.
    EXPECT_NEAR(layout.glyphs()[1].position.x, 0.0f, 0.01f);
    EXPECT_EQ(layout.fittingBytes(), 3);

    layout.Arrange("öööö", {.overflow = TextOverflow::Truncate}, box);
    EXPECT_EQ(layout.glyphs().size(), 3u);
    // Three letters of two bytes each in UTF-8: the count is in bytes, not glyphs.
    EXPECT_EQ(layout.fittingBytes(), 6);
}

TEST_F(TextLayoutTest, TagsCountOnlyInRichTextAndBrokenOnesAreShown) {
    const std::string_view text = "<size=40><color=#ff0000><b>a</b></color>b</size>c";
    layout.Arrange(text, {.richText = true}, Vec2(kInfinity));
    ASSERT_EQ(layout.glyphs().size(), 3u);
    EXPECT_EQ(layout.glyphs()[0].color, (Color{1, 0, 0}));
    EXPECT_EQ(layout.glyphs()[0].font, Font::Standard().bold.get());
    EXPECT_FALSE(layout.glyphs()[1].hasOwnColor);
    // The "b" is past the colour tag but still inside the size tag; the "c" falls back to the
    // default of 24.
    EXPECT_THAT((std::array{layout.glyphs()[1].size, layout.glyphs()[2].size}), ElementsAre(40.0f, 24.0f));

    layout.Arrange(text, {}, Vec2(kInfinity));
    EXPECT_EQ(layout.glyphs().size(), text.size());
    // Each byte becomes a glyph, even one that is not valid UTF-8.
    for (const std::string_view broken : {"a<b", "</size>", "<size=big>", "<<>", "\xff<"}) {
        layout.Arrange(broken, {.richText = true}, Vec2(kInfinity));
        EXPECT_EQ(layout.glyphs().size(), broken.size()) << broken;
    }
}

TEST_F(TextLayoutTest, ATextMeshDrawsAQuadForEachVisibleGlyphAndCoat) {
    auto& mesh =
        *world.Spawn(R"({"scale": 2, "TextMesh": {"text": "a b\nc", "size": 24, "outline": 1}})").Get<TextMesh>();
    CanvasDrawList list;
    CanvasSource::all()[0]->FillDrawList(list);
    // Three visible glyphs, as the blank and the line break draw nothing, times two coats for
    // outline and fill, times four corners.
    EXPECT_EQ(list.vertices().size(), 3u * 2 * 4);
    EXPECT_LT(list.pieces().front().paint.edge, list.pieces().back().paint.edge);
    EXPECT_FLOAT_EQ(mesh.MeasureWidth("abc"), 2.0f * WidthOf("abc"));
}

}  // namespace
}  // namespace engine
