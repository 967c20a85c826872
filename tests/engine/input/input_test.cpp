/*
 * Feeds device events in between world steps and reads back what the input module reports for each
 * frame. Events take effect at world.Step(), so several calls before one step count as the input
 * of a single frame, and a press and release that arrive together still show in two separate
 * frames.
 */
#include "engine/input/input.h"

#include "engine/input/devices.h"
#include "engine/input/input_map.h"
#include "support/test_world.h"

namespace engine {
namespace {

using InputTest = support::WorldTest;

TEST_F(InputTest, AClickWithinOneFrameIsSpreadOverTwo) {
    devices::MoveMouse({10, 20});
    devices::PressKey(Key::MouseLeft);
    devices::MoveMouse({15, 20});
    devices::ReleaseKey(Key::MouseLeft);

    world.Step();
    ASSERT_EQ(input::pointers().size(), 1u);
    EXPECT_TRUE(input::pointers()[0].wasPressed && !input::pointers()[0].wasReleased);
    EXPECT_EQ(input::pointers()[0].pressPosition, Vec2(10, 20));
    // Just the move after the press counts: (15, 20) - (10, 20) = (5, 0).
    EXPECT_EQ(input::pointers()[0].delta, Vec2(5, 0));
    EXPECT_TRUE(input::WasPressed(Key::MouseLeft));

    world.Step();
    EXPECT_TRUE(!input::pointers()[0].wasPressed && input::pointers()[0].wasReleased);
    EXPECT_TRUE(input::WasReleased(Key::MouseLeft));
    world.Step();
    EXPECT_TRUE(input::pointers().empty());
}

TEST_F(InputTest, LosingFocusReleasesEverything) {
    devices::PressPointer(0, {1, 1});
    devices::PressPointer(1, {2, 2});
    devices::PressKey(Key::Space);
    devices::MoveStick(Stick::LeftX, 1.0f);
    devices::LoseFocus();
    world.Step();
    EXPECT_TRUE(input::WasButtonPressed("Action1"));

    world.Step();
    EXPECT_THAT(input::pointers(), testing::Each(testing::Field(&input::Pointer::wasCancelled, true)));
    // Each() also passes on an empty list, so the size needs its own check.
    EXPECT_EQ(input::pointers().size(), 2u);
    EXPECT_TRUE(input::WasButtonReleased("Action1"));
    EXPECT_EQ(input::RawAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, ARepeatTypesButDoesNotPressAgain) {
    devices::PressKey(Key::Backspace);
    world.Step();
    devices::PressKey(Key::Backspace);
    world.Step();
    EXPECT_FALSE(input::WasPressed(Key::Backspace));
    EXPECT_EQ(input::keystrokes().size(), 1u);
}

TEST_F(InputTest, ANamedButtonIsDownWhileAnyOfItsKeysIs) {
    devices::PressKey(Key::Space);
    world.Step();
    devices::PressKey(Key::J);
    devices::ReleaseKey(Key::Space);
    world.Step();
    EXPECT_TRUE(input::IsButtonHeld("Action1"));
    // J goes down before Space comes up, so Action1 has no gap and reports neither edge.
    EXPECT_FALSE(input::WasButtonPressed("Action1") || input::WasButtonReleased("Action1"));
    EXPECT_FALSE(input::IsButtonHeld("Unknown"));
}

TEST_F(InputTest, ANamedAxisTakesKeysBeforeTheStickAndNoKeysWhileTyping) {
    const struct {
        float stick;
        bool isLeftHeld, isTyping;
        // 0.1 gives 0 and 0.6 gives 0.5, as with a dead zone of 0.2 and the rest stretched: (0.6 -
        // 0.2) / 0.8. In the last case A is held, but typing mutes it.
        float expected;
    } cases[] = {{0.1f, false, false, 0}, {0.6f, false, false, 0.5f}, {0.6f, true, false, -1}, {0, true, true, 0}};
    for (const auto& [stick, isLeftHeld, isTyping, expected] : cases) {
        devices::MoveStick(Stick::LeftX, stick);
        (isLeftHeld ? devices::PressKey : devices::ReleaseKey)(Key::A);
        input::setTyping(isTyping);
        // The world carries over between cases, so the smoothed axis needs time to settle, even
        // from 0.5 to -1.
        world.Run(0.5f);
        EXPECT_NEAR(input::RawAxis("Horizontal"), expected, 1e-5f);
        EXPECT_NEAR(input::SmoothedAxis("Horizontal"), expected, 1e-5f);
    }
}

}  // namespace
}  // namespace engine
