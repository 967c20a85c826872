/*
 * Checks how sticks, buttons and keys combine into the axes, button states and polls that the game
 * reads. Fake adapters report whatever value a test puts in them, and simulated key presses take
 * effect when the world steps. The results are read back through GameInput directly or through
 * PlayerInputController::PollInput, which keeps one answer for the whole frame.
 */
#include "controls/game_input.h"

#include "controls/game_input_extension.h"
#include "controls/input_adapters.h"
#include "controls/player_input_controller.h"
#include "engine/input/devices.h"
#include "support/test_match.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using enum GameInputButtonState;
using engine::Key;
using engine::Vec2;
using engine::Vec3;

// The state stays as set: unlike a real button, it does not go from Down to Hold by itself on the
// next frame.
struct HeldButton : ButtonInputAdapter {
    GameInputButtonState state = Default;
    GameInputButtonState GetButtonState() const override { return state; }
};

/// Its smoothed values are half of the raw ones.
struct HeldStick : JoystickInputAdapter {
    // Values go out as they are, so a test can feed readings beyond 1 and see them limited further
    // on.
    Vec2 value;

    bool snapToTouch() const override { return false; }
    void setSnapToTouch(bool) override {}
    bool followTouch() const override { return false; }
    void setFollowTouch(bool) override {}
    float GetHorizontalAxis() const override { return value.x / 2; }
    float GetHorizontalAxisRaw() const override { return value.x; }
    float GetVerticalAxis() const override { return value.y / 2; }
    float GetVerticalAxisRaw() const override { return value.y; }
};

class GameInputTest : public support::WorldTest {
protected:
    HeldStick& AddStick() {
        return world.Add<HeldStick>([](HeldStick& stick) {
            stick.horizontalAxisName = "Movement_Horizontal";
            stick.verticalAxisName = "Movement_Vertical";
        });
    }

    // Polls are empty outside play, so the fixture holds a running match, which one test then
    // finishes.
    support::TestMatch match;
};

TEST_F(GameInputTest, TheFirstSourceThatIsNotAtRestDecidesAnAxis) {
    StandaloneGameInputExtension::Install();
    HeldStick& first = AddStick();
    HeldStick& second = AddStick();
    engine::devices::PressKey(Key::A);
    world.Step();

    // Key A stands behind both sticks with -1. It shows in the first case, where both rest; -3 and
    // 1.8 are limited to -1 and 1; and in the last case the first stick's -0.2 beats the second's
    // larger 0.7.
    const struct {
        float first, second, expected;
    } cases[] = {{0, 0, -1}, {0, 0.7f, 0.7f}, {-3, 0, -1}, {1.8f, 0, 1}, {-0.2f, 0.7f, -0.2f}};
    for (const auto& reading : cases) {
        first.value.x = reading.first;
        second.value.x = reading.second;
        EXPECT_EQ(GameInput::GetAxisRaw("Movement_Horizontal"), reading.expected);
    }
    // The sticks still hold the last case, so the smoothed value is half of the first one's -0.2.
    EXPECT_EQ(GameInput::GetAxis("Movement_Horizontal"), -0.1f);
    first.setEnabled(false);
    EXPECT_EQ(GameInput::GetAxisRaw("Movement_Horizontal"), 0.7f);
    EXPECT_EQ(GameInput::GetAxisRaw("Unknown"), 0.0f);
}

TEST_F(GameInputTest, CombinedBitsShowInTheStateButMatchNoSingleQuery) {
    auto& button = world.Add<HeldButton>([](HeldButton& added) { added.buttonName = "Action1"; });
    button.state = Down | Up;
    EXPECT_EQ(GameInput::GetButtonState("Action1"), Down | Up);
    // The queries compare the whole state, so Down with Up equals neither.
    EXPECT_FALSE(GameInput::GetButtonDown("Action1") || GameInput::GetButtonUp("Action1"));
    button.state = Down;
    EXPECT_TRUE(GameInput::GetButtonDown("Action1"));
    button.node().SetActive(false);
    EXPECT_EQ(GameInput::GetButtonState("Action1"), Default);
}

TEST_F(GameInputTest, KeysCountOnlyOnceTheDesktopExtensionIsInstalled) {
    world.Add<StandaloneGameInputExtension>();
    engine::devices::PressKey(Key::Q);
    world.Step();
    EXPECT_EQ(GameInput::GetButtonState("Action2"), Default);

    StandaloneGameInputExtension::Install();
    // No step has passed since the key went down, so the poll still finds the press new.
    EXPECT_EQ(PlayerInputController::PollInput().buttonState_Action2, Down);
    for (const GameInputButtonState expected : {Hold, Up, Default}) {
        world.Step();
        EXPECT_EQ(PlayerInputController::PollInput().buttonState_Action2, expected);
        // The first release comes after Hold was seen and shows as Up on the next step; the later
        // ones find the key already up.
        engine::devices::ReleaseKey(Key::Q);
    }
}

TEST_F(GameInputTest, APollHoldsForItsFrameAndIsEmptyOutsidePlay) {
    const auto poll = [] { return PlayerInputController::PollInput().movementAxis; };
    HeldStick& stick = AddStick();
    stick.value = {1, 0};
    EXPECT_EQ(poll(), Vec2(1, 0));
    stick.value = {0, 1};
    // Still the same frame, so the first answer stands although the stick has moved.
    EXPECT_EQ(poll(), Vec2(1, 0));
    world.Step();

    PlayerInputController::setDisableInput(true);
    EXPECT_EQ(poll(), Vec2());
    PlayerInputController::setDisableInput(false);
    // An empty answer is not kept for the frame: without a step, the poll reads the stick once
    // input is back on.
    EXPECT_EQ(poll(), Vec2(0, 1));
    match.ChangeState(GameState::Finished);
    EXPECT_EQ(poll(), Vec2());
}

TEST_F(GameInputTest, SticksMapOntoTheGroundAsTheCameraSeesIt) {
    engine::Node& camera = engine::Node::Create("Camera");
    const struct {
        float yaw;
        Vec2 stick;
        Vec3 direction;
    } cases[] = {{0, {3, 4}, {0.6f, 0, 0.8f}}, {180, {0.3f, 0.4f}, {-0.3f, 0, -0.4f}}, {90, {1, 0}, {0, 0, -1}}};
    for (const auto& [yaw, stick, direction] : cases) {
        camera.setRotation(engine::FromEuler(50, yaw, 0));
        EXPECT_THAT(GameInputUtility::ConvertInputDirectionToWorldDirectionInView(camera, stick),
                    support::IsNear(direction));
    }
}

TEST_F(GameInputTest, AShortcutMayNeedShift) {
    engine::Node& panel = *world
                               .Spawn(R"({"children": {"Panel": {}},
        "ActivateObjectShortcut": {"key": "F1", "needHoldShift": true, "targetObj": "Panel"}})")
                               .Find("Panel");
    for (const bool withShift : {false, true}) {
        if (withShift) engine::devices::PressKey(Key::RightShift);
        engine::devices::PressKey(Key::F1);
        engine::devices::ReleaseKey(Key::F1);
        world.Step(3);
        // F1 alone leaves the panel active; with shift held, the same key switches it off.
        EXPECT_EQ(panel.activeSelf(), !withShift);
    }
}

}  // namespace
}  // namespace kestrelfall
