/*
 * Drives the widgets as a player would, with presses, drags, wheel and keys, and checks which of
 * them react. A test describes a canvas in JSON and passes it to Show, which spawns it, listens to
 * its buttons and steps the world once so that the layout is ready for pointers. Input then goes
 * through the simulated devices, and the results are read from the controls and from the fixture's
 * list of clicks. Screen points have their origin at the bottom left of a 1280 by 720 screen.
 */
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/dropdown.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/pointer_events.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "support/pointers.h"

namespace engine {
namespace {

using namespace support;
using testing::ElementsAre;

class ControlsTest : public WorldTest {
protected:
    ControlsTest() {
        // Tests refer to this file as the template "Button", so it has to exist before the first
        // Show.
        world.AddFile("resources/Button.json", R"({"Widget": {"size": [220, 64]}, "Image": {}, "Button": {}})");
    }

    // The argument is the inside of a JSON object, without its braces. Buttons added to the canvas
    // after this call are not listened to.
    Node& Show(const std::string& children) {
        Node& canvas = world.Spawn(R"({"Canvas": {}, "children": {)" + children + "}}");
        canvas.ForEachInChildren<Button>([this](Button& button) {
            button.onClick.Add([this, &button] {
                // Selection comes before the click: a listener already finds its button selected.
                EXPECT_EQ(Selectable::selected(), &button);
                clicks.push_back(button.node().name);
            });
        });
        world.Step();
        return canvas;
    }

    std::vector<std::string> clicks;
};

TEST_F(ControlsTest, TheTopmostHitWinsUnlessAGroupOrMaskSaysOtherwise) {
    // An image takes the press even if it does nothing with it, while text lets it through. A
    // group that is not interactable still blocks, and one that does not block pointers passes
    // this on even to a canvas nested in it. In the last case the click lies 45 to the left of and
    // 45 below the cover's centre: inside its square of 100, but about 64 from the centre and so
    // outside the circle of radius 50.
    const struct {
        const char* cover;
        std::vector<std::string> clicks;
    } cases[] = {
        {R"({"Image": {}})", {}},
        {R"({"Image": {}, "active": false})", {"Ok"}},
        {R"({"Image": {}, "Canvas": {"sortOrder": -1}})", {"Ok"}},
        {R"({"Text": {"text": "Over"}})", {"Ok"}},
        {R"({"Button": {}, "children": {"Picture": {"Image": {}}}})", {"Cover"}},
        {R"({"Image": {}, "Button": {}, "CanvasGroup": {"interactable": false}})", {}},
        {R"({"CanvasGroup": {"blocksPointers": false}, "children": {"Top": {"Canvas": {}, "Image": {}}}})", {"Ok"}},
        {R"({"Widget": {"size": 100, "offset": 45}, "Mask": {"round": true}, "children": {"In": {"Image": {}}}})",
         {"Ok"}},
    };
    for (const auto& [cover, expected] : cases) {
        Node& canvas = Show(R"("Ok": {"template": "Button"}, "Cover": )" + std::string(cover));
        Click(world, "Ok");
        EXPECT_EQ(std::exchange(clicks, {}), expected) << cover;
        // The next case looks up "Ok" and "Cover" by name again, so the old ones must be gone at
        // once.
        canvas.DestroyNow();
    }
}

/// Writes what reaches it into `heard`, as " Node.label:down" or ":click".
struct Catcher : Component, PressHandler {
    // Shared by the catchers of all nodes, so that one string shows the order between them; a test
    // has to clear it first.
    static inline std::string heard;
    std::string label;

    void OnPointerDown(const PointerEvent&) override { heard += fmt::format(" {}.{}:down", node().name, label); }
    void OnPointerUp(const PointerEvent& event) override {
        heard += fmt::format(" {}.{}:{}", node().name, label, event.isClick ? "click" : "up");
    }
};

// Registering the type lets the JSON of a test create the component by name and fill in its label.
ENGINE_TYPE(Catcher, Component) { type.Field("label", &Catcher::label); }

TEST_F(ControlsTest, APressRisesPastDisabledHandlersToANodeWhereEveryHandlerHearsIt) {
    Catcher::heard.clear();
    Show(R"("Outer": {"Widget": {"size": 200}, "Catcher": {"label": "a"}, "Catcher#2": {"label": "b"}, "children": {
              "Inner": {"Widget": {"size": 100}, "Catcher": {"enabled": false}, "children": {
                "Picture": {"Widget": {"size": 50}, "Image": {}}}}}})");
    // Picture has no handler and the one on Inner is disabled, so the press rises to Outer. Both
    // of its handlers hear it, in their order on the node, and the release goes to the same node
    // as a click.
    Click(world, "Picture");
    EXPECT_EQ(Catcher::heard, " Outer.a:down Outer.b:down Outer.a:click Outer.b:click");
}

TEST_F(ControlsTest, APressIsNoClickIfItEndsElsewhereLosesFocusOrItsButton) {
    Show(R"("Ok": {"template": "Button"})");
    Button& button = *FindWidget("Ok").Get<Button>();
    // The button is 220 wide, so 300 from its middle is well outside it and the release there is
    // no click.
    Drag(world, button.node(), {300, 0});

    Finger finger(world);
    // The comma operator makes the press happen before the state is read.
    EXPECT_TRUE((finger.Press(button.node()), button.isPressed()));
    devices::LoseFocus();
    world.Step();
    EXPECT_FALSE(button.isPressed());

    finger.Press(button.node());
    // The finger is still down here; the move and release that follow must cope with a target that
    // has gone.
    button.node().Destroy();
    finger.MoveBy({5, 0}).Release();
    EXPECT_THAT(clicks, testing::IsEmpty());
}

TEST_F(ControlsTest, OneFingerKeepsASliderWhileAnotherClicks) {
    Show(R"("Volume": {"template": "art/ui/Slider", "Widget": {"size": [228, 64]}, "Slider": {"maxValue": 10}},
            "Ok": {"template": "Button", "Widget": {"anchor": "Top"}})");
    Slider& slider = *FindWidget("Volume").Get<Slider>();
    std::vector<float> values;
    slider.onValueChanged.Add([&](float value) { values.push_back(value); });

    Finger thumb(world, 1);
    thumb.Press(slider.node());
    Click(world, "Ok");
    // The handle travels 200 for the range of 10, so 50 to the right adds 2.5 to the 5 that the
    // press in the middle gave. The 300 downwards does not count, nor does leaving the slider.
    thumb.MoveBy({50, -300}, 1).Release();
    // The value is 7.5 already, so no event follows; 99 is cut to the maximum and reported as 10.
    slider.setValue(7.5f);
    slider.setValue(99.0f);
    EXPECT_THAT(values, ElementsAre(5.0f, 7.5f, 10.0f));
    EXPECT_THAT(clicks, ElementsAre("Ok"));
    EXPECT_THAT(ScreenPoint(FindWidget("Handle")), IsNear(Vec2(740, 360)));
}

TEST_F(ControlsTest, AGroupKeepsExactlyOneToggleOn) {
    Show(R"("Tabs": {"Row": {}, "ToggleGroup": {}, "children": {
              "A": {"template": "art/ui/Toggle", "Toggle": {"group": "..", "isOn": true}},
              "B": {"template": "art/ui/Toggle", "Toggle": {"group": ".."}}}})");
    std::vector<std::string> changes;
    for (const std::string name : {"A", "B"}) {
        // The bool picks a character from the string: '-' for off and '+' for on. The name is
        // captured by value because the loop variable does not outlive its turn.
        FindWidget(name).Get<Toggle>()->onValueChanged.Add([&, name](bool on) { changes.push_back(name + "-+"[on]); });
    }
    // A is on already and the group does not let it go off. The click on B switches A off before B
    // goes on, and the second click on B changes nothing.
    for (const char* name : {"A", "B", "B"}) Click(world, name);
    EXPECT_THAT(changes, ElementsAre("A-", "B+"));
    EXPECT_FALSE(FindWidget("A").Find("**/Tick")->activeSelf());
}

TEST_F(ControlsTest, AListTakesADragFromItsButtonCoastsAndSpringsBack) {
    Show(R"("List": {"template": "art/ui/ScrollView", "Widget": {"size": 300}, "children": {"Content": {"children": {
              "First": {"template": "Button", "Widget": {"size": 200}}, "Rest": {"Widget": {"size": 992}}}}}})");
    ScrollView& list = *FindWidget("List").Get<ScrollView>();
    // So short a drag still counts as a click and leaves the list at its top, which is a
    // normalized y of 1.
    Drag(world, FindWidget("First"), {0, 4});
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(list.normalizedPosition().y, 1.0f);

    // A longer drag belongs to the list: the button under it gets no click, and the 30 sideways
    // are ignored as the list scrolls vertically.
    Drag(world, FindWidget("First"), {30, 80});
    const Vec2 released = list.content->offset();
    world.Run(3.0f);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_GT(list.content->offset().y, released.y + 100.0f);
    EXPECT_EQ(list.content->offset().x, 0.0f);

    list.setNormalizedPosition({0, 0});
    // From the end of the list, where the offset is 900, a drag may pull beyond it; after the
    // release the content springs back to 900.
    Drag(world, list.node(), {0, 100});
    EXPECT_GT(list.content->offset().y, 910.0f);
    world.Run(2.0f);
    EXPECT_THAT(list.content->offset(), IsNear(Vec2(0, 900), 0.02f));

    // The wheel acts on what lies under the mouse, so the mouse has to be there first. Two notches
    // move the content by 160, from 900 to 740.
    devices::MoveMouse(ScreenPoint(list.node()));
    devices::TurnWheel({0, 2});
    world.Step();
    EXPECT_NEAR(list.content->offset().y, 740.0f, 0.02f);
}

TEST_F(ControlsTest, AFieldEditsWholeCharactersWithinItsLimit) {
    Show(R"("Name": {"template": "art/ui/InputField", "InputField": {"characterLimit": 5}})");
    InputField& field = *FindWidget("Name").Get<InputField>();
    std::vector<std::string> ends;
    field.onEndEdit.Add([&](const std::string& text) { ends.push_back(text); });

    TypeText(world, "unheard");
    Click(world, field.node());
    EXPECT_TRUE(input::isTyping());
    TypeText(world, "Zoë!");
    TapKey(world, Key::Left);
    // Takes away "ë" whole, which is two bytes in UTF-8, and leaves "Zo!" with the caret before
    // the exclamation mark.
    TapKey(world, Key::Backspace);
    input::setClipboard("ü\nöäß");
    // Control is not released in this test, so V pastes here and C further down is the shortcut
    // for copying. Of the clipboard the line break is dropped, and the limit of 5 leaves room for
    // two characters beside "Zo!": "ü" and "ö".
    devices::PressKey(Key::LeftControl);
    TapKey(world, Key::V);
    EXPECT_EQ(field.text(), "Zoüö!");
    TapKey(world, Key::Return);
    EXPECT_THAT(ends, ElementsAre("Zoüö!"));
    EXPECT_FALSE(input::isTyping());

    field.content = InputField::Content::Password;
    Click(world, field.node());
    TapKey(world, Key::C);
    // One star stands for a character, not a byte: the text has 5 characters in 7 bytes. Copying
    // from a password field leaves the clipboard as it was.
    EXPECT_EQ(field.label->text(), "*****");
    EXPECT_EQ(input::clipboard(), "ü\nöäß");

    field.content = InputField::Content::Digits;
    // The filter applies to text set by code too, not just to typed keys.
    field.setText("1a2-3");
    EXPECT_EQ(field.text(), "123");
    field.node().SetActive(false);
    EXPECT_FALSE(input::isTyping());
}

TEST_F(ControlsTest, ASuggestedValueComesSelectedAndTheFirstKeyReplacesIt) {
    Show(R"("Name": {"template": "art/ui/InputField"})");
    InputField& field = *FindWidget("Name").Get<InputField>();
    // Shift alone neither replaces the text nor drops the selection. End and Home drop it and keep
    // the text, so the 7 lands behind or before the suggested name.
    const struct {
        std::function<void()> press;
        const char* text;
    } cases[] = {
        {[&] { TypeText(world, "Ana"); }, "Ana"},
        {[&] { TapKey(world, Key::LeftShift), TypeText(world, "W"); }, "W"},
        {[&] { TapKey(world, Key::Backspace); }, ""},
        {[&] { TapKey(world, Key::End), TypeText(world, "7"); }, "Player000017"},
        {[&] { TapKey(world, Key::Home), TypeText(world, "7"); }, "7Player00001"},
    };
    for (const auto& [press, text] : cases) {
        SCOPED_TRACE(text);
        field.setText("Player00001");
        field.BeginEditingSelectingAll();
        world.Step();
        EXPECT_TRUE(field.isAllSelected());
        EXPECT_TRUE(field.selection->node().activeSelf()) << "the player sees that it is selected";
        EXPECT_GT(field.selection->size().x, 0.0f);
        press();
        EXPECT_EQ(field.text(), text);
        EXPECT_FALSE(field.selection->node().activeSelf());
        // Ends the editing, so that the next case begins it afresh.
        TapKey(world, Key::Return);
    }
}

TEST_F(ControlsTest, AFieldThatHandsTheFocusOnLetsTheNextTypeOnlyWhatFollows) {
    // As a code of two characters that moves on to its pass once it is whole.
    Show(R"("Code": {"template": "art/ui/InputField", "InputField": {"characterLimit": 2}},
            "Pass": {"template": "art/ui/InputField", "Widget": {"offset": [0, -120]},
                     "InputField": {"characterLimit": 4}})");
    InputField& code = *FindWidget("Code").Get<InputField>();
    InputField& pass = *FindWidget("Pass").Get<InputField>();
    // This runs while the field is still handling its input, so the focus moves between two
    // characters. The first character, and the clearing further down, leave a size other than 2
    // and move nothing.
    code.onValueChanged.Add([&](const std::string& text) {
        if (text.size() == 2) pass.BeginEditing();
    });

    Click(world, code.node());
    TypeText(world, "1");
    TypeText(world, "2");
    EXPECT_TRUE(pass.isEditing());
    TypeText(world, "3");
    // The 2 that moved the focus stays in the first field and is not typed again into the second.
    EXPECT_EQ(code.text(), "12");
    EXPECT_EQ(pass.text(), "3");

    // Keys that come faster than the frames go on where the focus went.
    code.setText("");
    pass.setText("");
    Click(world, code.node());
    // All four arrive before a single step, and the focus has to change after the second of them.
    for (const char* typed : {"4", "5", "6", "7"}) devices::TypeText(typed);
    world.Step();
    EXPECT_EQ(code.text(), "45");
    EXPECT_EQ(pass.text(), "67");
}

TEST_F(ControlsTest, ADropdownOpensOverLaterWidgetsAndClosesOnAChoiceOrAPressElsewhere) {
    Show(R"("Size": {"template": "art/ui/Dropdown", "Dropdown": {"options": ["Small", "Large"]}},
            "Below": {"template": "Button", "Widget": {"offset": [0, -130]}})");
    Dropdown& dropdown = *FindWidget("Size").Get<Dropdown>();
    Click(world, "Size");
    // The open list lies over the button "Below", which must not get this click; the list of
    // clicks is still empty at the end.
    Click(world, "Large");
    EXPECT_EQ(dropdown.value(), 1);
    EXPECT_EQ(dropdown.caption->text(), "Large");
    EXPECT_FALSE(dropdown.list->node().activeSelf());

    // The dropdown's centre is now at 360 - 300 = 60, too low for a list beneath it. The list
    // opens upwards, which puts "Large" at 124.
    dropdown.widget().setOffset({0, -300});
    Click(world, "Size");
    EXPECT_THAT(ScreenPoint(FindWidget("Large")), IsNear(Vec2(640, 124)));
    Finger(world).Press(Vec2(10, 10)).Release();
    EXPECT_FALSE(dropdown.list->node().activeSelf());
    EXPECT_THAT(clicks, testing::IsEmpty());
}

}  // namespace
}  // namespace engine
