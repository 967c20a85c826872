/*
 * Drives the interface components the way a player would, by finger, key and passing frames, and
 * checks what the widgets then show. Each test describes its nodes in JSON, and most put them on a
 * canvas through the fixture, which runs one frame before handing out the component under test.
 * The world advances only when a test steps or runs it, so repeats, reveals and frame times can be
 * checked exactly or within narrow bounds.
 */
#include "engine/core/clock.h"
#include "engine/graphics/text_mesh.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "framework/helpers/buttons.h"
#include "framework/helpers/ui_helper.h"
#include "framework/helpers/ui_text.h"
#include "support/pointers.h"

namespace kestrelfall {
namespace {

using engine::Node;
using engine::Text;
using support::FindWidget;
using testing::MatchesRegex;

class UIComponentsTest : public support::WorldTest {
protected:
    /// The first `T` of a canvas with these children.
    template <class T>
    T& Show(std::string_view children) {
        // Doubled braces are literal ones to the formatter. The children are pasted in as the
        // members of a JSON object, so they come without braces of their own.
        Node& canvas = world.Spawn(fmt::format(R"({{"Canvas": {{}}, "children": {{{}}}}})", children));
        world.Step();
        // The children must contain a `T`, since the pointer is dereferenced as it comes.
        return *canvas.GetInChildren<T>();
    }
};

TEST_F(UIComponentsTest, AHeldButtonRepeatsAtItsInterval) {
    auto& button = Show<RepeatButton>(R"("Plus": {"Image": {}, "RepeatButton": {}})");
    int holds = 0, repeats = 0;
    button.OnHoldEvent.Add([&] { ++holds; });
    button.OnRepeatEvent.Add([&] { ++repeats; });
    // A second passes before the press and another after the release. Neither may add to the
    // counts.
    world.Run(1.0f);
    support::Finger finger(world);
    finger.Press(button.node());
    world.Step(59);
    finger.Release();
    world.Run(1.0f);
    // The 59 frames stepped above don't make up the whole hold: one more is counted while the
    // finger is put down or lifted.
    EXPECT_EQ(holds, 60);
    EXPECT_EQ(repeats, 5);
}

TEST_F(UIComponentsTest, AKeyTapsItsButtonUnlessThatIsCoveredOrLocked) {
    // The cover is a canvas of its own, sorted above the one with the button, so a ray cast at the
    // button hits the cover's image first. With `shouldRaycastHitButton` set, that is enough to
    // stop the key.
    auto& button = Show<engine::Button>(R"("Cover": {"Canvas": {"sortOrder": 1}, "Image": {}},
        "Back": {"Widget": {"anchor": "TopRight", "size": 80}, "Image": {}, "Button": {},
            "ButtonKeyBinding": {"key": "Escape", "shouldRaycastHitButton": true}})");
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    support::TapKey(world, engine::Key::Escape);
    EXPECT_EQ(clicks, 0);
    FindWidget("Cover").SetActive(false);
    support::TapKey(world, engine::Key::Escape);
    EXPECT_EQ(clicks, 1);
    // The button is in plain view again by now, so only the lock can hold back this third tap.
    UIHelper::ToggleAllSelectablesInteractability(false);
    support::TapKey(world, engine::Key::Escape);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIComponentsTest, AToggleShowsItsState) {
    const Text& label = Show<Text>(R"("Sound": {"Image": {},
        "Toggle": {"onValueChanged": {"target": ".:ToggleChangeText", "call": "OnToggleValueChanged"}},
        "ToggleChangeText": {"targetText": "Label", "textOn": "On", "textOff": "Off"}, "children": {"Label": {"Text": {}}}})");
    // No click has happened yet: the label must take its text from the toggle's state at the
    // start, not only from a change.
    EXPECT_EQ(label.text(), "Off");
    support::Click(world, "Sound");
    EXPECT_EQ(label.text(), "On");
}

TEST_F(UIComponentsTest, LabelsAreFormattedShortenedAndSplit) {
    Text& label = Show<Text>(R"("Label": {"Widget": {"size": [120, 200]}, "Text": {"overflow": "Truncate"},
        "UIFormattedText": {"format": "Lv {0:00}"}})");
    label.node().Get<UIFormattedText>()->setText(7);
    EXPECT_EQ(label.text(), "Lv 07");

    UITextUtility::SetTextWithEllipsis(label, "Zoë");
    EXPECT_EQ(label.text(), "Zoë");
    UITextUtility::SetTextWithEllipsis(label, "A title that is far too long");
    // The number of letters kept depends on the font, so the pattern allows a range. What counts
    // is that the start survives and the dots are added.
    EXPECT_THAT(label.text(), MatchesRegex(R"(A t[a-z ]{1,9}\.\.\.)"));

    label.setText("one\ntwo");
    // A line keeps the break that ends it, and the last one has none.
    EXPECT_THAT(UIHelper::GetTextLines(label), testing::ElementsAre("one\n", "two"));

    const auto& mesh = world.Add<engine::TextMesh>();
    // The limit is the width of both words without the space, plus 2 percent. "one " fits, but the
    // whole text is too wide by most of a space, so the break must fall between the words.
    EXPECT_EQ(StringHelper::WrapTextMesh(mesh, "one two", mesh.MeasureWidth("onetwo") * 1.02f), "one \ntwo");
}

TEST_F(UIComponentsTest, AScramblerRevealsItsTextWhilePausedAndNeverLosesIt) {
    // Time is stopped before the scrambler exists, so its whole run has to go by unscaled time.
    engine::Clock::setTimeScale(0.0f);
    auto& scrambler = Show<TextScrambler>(
        R"("Title": {"Text": {"text": "<b>Victorious</b>", "richText": true}, "TextScrambler": {"scrambleMode": "Numerals"}})");
    world.Run(0.3f);
    // The tags must stay whole while the letters between them change. After 0.3 seconds at least
    // "Vic" is revealed and at least one digit is left.
    EXPECT_THAT(scrambler.text->text(), MatchesRegex("<b>Vic[a-z]*[0-9]+</b>"));
    // Playing again halfway must start from the real text. If the scrambled text were taken as the
    // source, its digits would remain at the end.
    scrambler.Play();
    world.Run(1.1f);
    EXPECT_EQ(scrambler.text->text(), "<b>Victorious</b>");
}

TEST_F(UIComponentsTest, SnappingCentresAnItemButNeverPastTheStart) {
    auto& view = Show<engine::ScrollView>(R"("View": {"Widget": {"size": [400, 100]},
        "ScrollView": {"content": "Track", "horizontal": true, "vertical": false},
        "children": {"Track": {"Widget": {"anchor": "Left", "size": [2000, 100]}, "children": {
            "First": {"Widget": {"anchor": "Left", "size": 100}},
            "Later": {"Widget": {"anchor": "Left", "size": 100, "offset": [900, 0]}}}}}})");
    ScrollRectUtility::SnapToItem(view, *FindWidget("Later").Get<engine::Widget>());
    EXPECT_THAT(support::ScreenPoint(FindWidget("Later")), support::IsNear(support::ScreenPoint(view.node())));
    // Centring an item 100 wide in a view 400 wide leaves 150 on either side. Nothing lies before
    // the first item to fill that, so the track stays at its start.
    ScrollRectUtility::SnapToItem(view, *FindWidget("First").Get<engine::Widget>());
    EXPECT_EQ(view.content->offset().x, 0.0f);
}

TEST_F(UIComponentsTest, TheFrameTimeShowsForAsLongAsItsDisplayIsOn) {
    Node& display = world.Spawn(R"({"FPSDisplay": {}})");
    world.Run(2.0f);
    // The spawned JSON has no text, so the display makes its own. A frame lasts 1/60 second, or
    // 16.7 ms.
    EXPECT_EQ(engine::FindInScenes<Text>()->text(), "16.7 ms (60 fps)");
    display.SetActive(false);
    world.Step();
    EXPECT_FALSE(engine::FindInScenes<Text>());
}

}  // namespace
}  // namespace kestrelfall
