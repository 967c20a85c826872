/*
 * Puts fingers on an on-screen stick and button and checks what the game reads from GameInput.
 * Touches reach the virtual controls, whose adapters pass them on as named axes and button states,
 * and the tests read those names instead of asking the controls. Most tests use a small joystick
 * built by the fixture, with stick and button on one node, so one touch drives both. The last test
 * takes the match's own controls and changes the player's settings around them.
 */
#include <fmt/core.h>

#include "framework/services/game_settings.h"
#include "framework/views/view_controller.h"
#include "support/pointers.h"
#include "ui/hud/input/ui_virtual_joystick.h"

namespace kestrelfall {
namespace {

using engine::Vec2;
using support::Finger;
using support::IsNear;

constexpr Vec2 kMiddle{640.0f, 360.0f};

class VirtualControlsTest : public support::WorldTest {
protected:
    /// It covers the screen, and is a button too.
    UIVirtualJoystick& AddJoystick(std::string_view settings = R"("movementRange": 50)") {
        // The settings are pasted among the joystick's own properties, so they must be one or more
        // pairs without outer braces: an empty text would leave a comma with nothing after it.
        // Doubled braces stand for single ones in a format string.
        engine::Node& node = world.Spawn(fmt::format(R"({{
            "Canvas": {{}}, "Image": {{}},
            "UIVirtualJoystick": {{"joystickBase": "Base", "stick": "Stick", {}}},
            "UIVirtualJoystickAdapter": {{"virtualJoystick": "."}},
            "UIVirtualButton": {{}}, "UIVirtualButtonAdapter": {{"virtualButton": ".", "buttonName": "Fire"}},
            "children": {{"Base": {{"Widget": {{"size": 100}}}}, "Stick": {{"Widget": {{"size": 40}}}}}}}})",
                                                     settings));
        world.Step();
        return *node.Get<UIVirtualJoystick>();
    }

    // Reads one axis raw and the other through GetAxis, so each test covers both ways of asking.
    static Vec2 namedAxes() { return {GameInput::GetAxisRaw("Horizontal"), GameInput::GetAxis("Vertical")}; }
};

TEST_F(VirtualControlsTest, TheStickFollowsADragAsItsSettingsSay) {
    // Press is an offset from the middle, and drag and back are moves added to it. Axis and base
    // are what is expected at the end, with zero where nothing is given. In the first case the
    // finger goes to 100, 180 and then 170. With a range of 50 the base is pulled along to 130,
    // and the 40 that remain give 0.8. With a fixed base at 100 the same finger is 70 away, which
    // is cut to 1.
    const struct {
        std::string_view settings;
        Vec2 press, drag, back;
        Vec2 axis, base;
    } cases[] = {
        {R"("moveBase": true)", {100, 0}, {80, 0}, {-10, 0}, {0.8f, 0}, {130, 0}},
        {R"("moveBase": false)", {100, 0}, {80, 0}, {-10, 0}, {1, 0}, {100, 0}},
        {R"("hideOnRelease": true)", {0, 100}, {0, -25}, {}, {0, -0.5f}, {0, 100}},
        {R"("snapsToFinger": false)", {150, 200}, {}, {}, {0.6f, 0.8f}, {}},
        {R"("snapsToFinger": false, "startDragOnPointerDown": false)", {30, 0}, {}, {}, {}, {}},
        {R"("joystickMoveAxis": "Horizontal")", {}, {20, 90}, {}, {0.4f, 0}, {}},
        {R"("shouldRemapAxis": true, "axisRemapCurve": [[0, 0], [0.5, 0.25], [1, 1]])", {}, {-25, 0}, {}, {-0.25f, 0}},
    };
    for (const auto& [settings, press, drag, back, axis, base] : cases) {
        SCOPED_TRACE(settings);
        UIVirtualJoystick& joystick = AddJoystick(settings);
        Finger finger(world);
        finger.Press(kMiddle + press).MoveBy(drag).MoveBy(back);
        EXPECT_THAT(namedAxes(), IsNear(axis));
        EXPECT_THAT(joystick.joystickBase->offset(), IsNear(base));
        // The stick is drawn where the finger is, not where the remapped axis would put it. In the
        // remapped case the finger is 25 to the left, which is 0.5 of the range and becomes 0.25
        // on the curve; -0.25 times 100 gives the -25 back.
        EXPECT_THAT(joystick.stick->offset(), IsNear(base + axis * (joystick.shouldRemapAxis ? 100.0f : 50.0f)));

        finger.Release();
        EXPECT_EQ(namedAxes(), Vec2());
        EXPECT_THAT(joystick.stick->offset(), IsNear(base));
        // Active must be the opposite of hideOnRelease: the stick stays visible unless that
        // setting is on.
        EXPECT_NE(joystick.stick->node().activeSelf(), joystick.hideOnRelease);
        // Each joystick covers the screen and feeds the same axes, so one left over would disturb
        // the next case.
        joystick.node().DestroyNow();
    }
}

TEST_F(VirtualControlsTest, ASecondFingerWaitsForTheFirstToLift) {
    AddJoystick();
    Finger first(world, 0), second(world, 1);
    first.Press(kMiddle).MoveBy({50, 0});
    // A full press, drag and release of the second finger changes nothing while the first holds
    // the stick.
    second.Press(kMiddle).MoveBy({0, 50}).Release();
    EXPECT_THAT(namedAxes(), IsNear(Vec2(1, 0)));

    // This time the second finger is already down when the first lifts, and takes over from there.
    // Its 200 down is far beyond the range of 50 and is cut to -1.
    second.Press(kMiddle);
    first.Release();
    second.MoveBy({0, -200});
    EXPECT_THAT(namedAxes(), IsNear(Vec2(0, -1)));
}

TEST_F(VirtualControlsTest, AButtonReportsEachEdgeForOneFrame) {
    using enum GameInputButtonState;
    AddJoystick();
    std::vector<GameInputButtonState> seen;
    const auto look = [&] { seen.push_back(GameInput::GetButtonState("Fire")); };
    Finger finger(world);
    // The comma ties one look to each gesture, so the list has exactly one state per step.
    finger.Press(kMiddle), look();
    // A second finger on a button already held reads as Hold, not as another Down.
    Finger(world, 1).Press(kMiddle), look();
    finger.Release(), look();
    world.Step(), look();
    EXPECT_THAT(seen, testing::ElementsAre(Down, Hold, Up, Default));
}

TEST_F(VirtualControlsTest, NothingStaysHeld) {
    engine::Node& panel = AddJoystick().node();
    const std::pair<const char*, std::function<void(Finger&)>> mishaps[] = {
        {"lifted outside the window", [](Finger& finger) { finger.MoveBy({-2000, 0}).Release(); }},
        {"focus lost", [](Finger&) { engine::devices::LoseFocus(); }},
        {"panel closed under it",
         [&](Finger& finger) {
             // The panel is off at the moment of the release, so the controls must let go because
             // they were switched off. It comes back on for the checks.
             panel.SetActive(false);
             finger.Release();
             panel.SetActive(true);
         }},
    };
    for (const auto& [name, mishap] : mishaps) {
        SCOPED_TRACE(name);
        Finger finger(world);
        finger.Press(kMiddle).MoveBy({50, 0});
        // Proves that the stick was really held before the mishap; without it the zero afterwards
        // would mean nothing.
        ASSERT_THAT(namedAxes(), IsNear(Vec2(1, 0)));
        mishap(finger);
        // Up lasts for one frame, so a second step is needed before the button reads Default.
        world.Step(2);
        EXPECT_EQ(namedAxes(), Vec2());
        EXPECT_EQ(GameInput::GetButtonState("Fire"), GameInputButtonState::Default);
    }
}

TEST_F(VirtualControlsTest, TheMatchJoystickTakesThePlayersSettingsWhenMadeAndWhenTheyChange) {
    using GameSettings::Field;
    // Set before the controls exist, to check that they read the settings when made. The changes
    // further down reach a joystick that is already there, with no step in between.
    GameSettingsManager::Set(Field::MovementJoystickSnapToTouch, false);
    // Shown for good: with no game in progress, the match would hide them.
    engine::Node& hud = world.Spawn(
        R"({"Canvas": {}, "children": {"Controls": {"template": "Match/Controls", "InGameControlPanelManager": null}}})");
    hud.Find("Controls")->Get<ViewController>()->Show();
    world.Run(0.5f);
    UIVirtualJoystick& joystick = *hud.Find("Controls/View/Move")->Get<UIVirtualJoystick>();
    EXPECT_FALSE(joystick.snapsToFinger);
    EXPECT_TRUE(joystick.moveBase);

    GameSettingsManager::Set(Field::MovementJoystickSnapToTouch, true);
    GameSettingsManager::Set(Field::MovementJoystickFollowTouch, false);
    EXPECT_TRUE(joystick.snapsToFinger);
    EXPECT_FALSE(joystick.moveBase);

    // The same short throw goes further the more sensitive the stick is.
    const auto throwOf = [&](float sensitivity) {
        GameSettingsManager::Set(Field::MovementJoystickSensitivity, sensitivity);
        Finger finger(world);
        // Half the range is a plain 0.5, which sensitivity 0 lowers to 0.25, sensitivity 0.5
        // leaves alone and sensitivity 1 raises to 0.75.
        finger.Press(joystick.node()).MoveBy({joystick.movementRange / 2.0f, 0});
        // Read before the release, which would bring the axis back to zero.
        const float x = GameInput::GetAxisRaw("Movement_Horizontal");
        finger.Release();
        return x;
    };
    EXPECT_NEAR(throwOf(0.0f), 0.25f, 1e-3f);
    EXPECT_NEAR(throwOf(0.5f), 0.5f, 1e-3f);
    EXPECT_NEAR(throwOf(1.0f), 0.75f, 1e-3f);
}

}  // namespace
}  // namespace kestrelfall
