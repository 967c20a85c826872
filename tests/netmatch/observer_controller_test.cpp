/*
 * Drives the observer's camera through simulated keys and mouse in a running 3v3 match, and checks
 * the camera rig, since the tests never touch the controller directly. The fixture spawns the rig,
 * then the controller with its two zones, and starts the match. Each test then taps keys, lets the
 * world step and reads where the rig looks from and what it follows. The login role comes from a
 * backend whose flags a test can flip midway.
 */
#include "netmatch/observer_controller.h"

#include "controls/main_camera_controller.h"
#include "engine/graphics/lighting.h"
#include "engine/input/devices.h"
#include "match/small_match.h"
#include "support/idle_backend.h"

namespace kestrelfall {
namespace {

using engine::Key;
using engine::Vec3;

class ObserverControllerTest : public SmallMatchTest {
protected:
    struct Backend : support::IdleBackend {
        bool isObserver = true;
        bool isMarshal = false;
        bool IsLoggedInAsObserver() const override { return isObserver; }
        bool IsLoggedInAsGM() const override { return isMarshal; }
    };

    ObserverControllerTest() {
        world.Spawn(
            R"({"ObserverController": {"empty": "Anchor"}, "EnvironmentQuerySystem": {"capturePoints": ["A", "B"]},
            "children": {"Anchor": {}, "A": {"CapturePoint": {}}, "B": {"CapturePoint": {}}}})");
        SpawnZoneMap();
        Play("TeamCaptureZone_3v3");
    }

    // Press and release both happen before the world steps, so a key must work from the press
    // itself and not from being held down.
    void Tap(Key key) {
        engine::devices::PressKey(key);
        engine::devices::ReleaseKey(key);
        world.Step(2);
    }

    // Members are built before the constructor's body runs, so the rig is in the world before the
    // ObserverController is spawned.
    Backend backend;
    MainCameraController& rig = *world.Spawn("Camera/MainCameraRig").Get<MainCameraController>();
};

TEST_F(ObserverControllerTest, KeysChooseWhatTheCameraFollows) {
    EXPECT_TRUE(rig.target && rig.target->Get<GameEntity>()) << "It starts on somebody";
    Tap(Key::Digit4);
    EXPECT_EQ(rig.target, &fighters[3]->node());
    for (const auto& [key, zone] : {std::pair(Key::Digit9, "A"), {Key::Digit7, "B"}, {Key::Digit8, "B"}}) {
        Tap(key);
        EXPECT_EQ(rig.target->name, zone);
    }
    // For an observer Digit1 leads to the first fighter. Here the target stays on B, where the
    // last tap left it, so the role is not settled once at the start.
    backend.isObserver = false;
    Tap(Key::Digit1);
    EXPECT_EQ(rig.target->name, "B");
}

TEST_F(ObserverControllerTest, TheMarshalsKeysMoveTheViewAsAnObserversDo) {
    backend.isObserver = false;
    backend.isMarshal = true;
    // From a zone, so that whichever character the view began on, each key leads it somewhere else.
    for (Key key : {Key::Digit9, Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5, Key::Digit6,
                    Key::Digit7, Key::F, Key::F}) {
        // Taken anew for each key, so a key is measured against where the one before it left the
        // view. The first F goes up to the whole map, the second comes back.
        const Vec3 before = rig.node().position();
        Tap(key);
        world.Step(60);
        EXPECT_GT(engine::Length(rig.node().position() - before), 0.5f) << engine::EnumName(key);
    }
}

TEST_F(ObserverControllerTest, TheWholeMapViewGivesBackTheTargetAndTheZoom) {
    Tap(Key::Digit2);
    for (int step = 0; step < 5; ++step) Tap(Key::E);
    Tap(Key::F);
    EXPECT_THAT(rig.node().position(), support::IsNear(Vec3(0, 90, 0)));
    EXPECT_THAT(rig.node().forward(), support::IsNear(-engine::kUp));
    Tap(Key::F);
    EXPECT_EQ(rig.target, &fighters[1]->node());
    EXPECT_EQ(rig.distance, -40.0f);
    EXPECT_LT(engine::Angle(rig.node().rotation(), rig.defaultRotation), 0.1f);
}

TEST_F(ObserverControllerTest, TheWholeMapStandsClearOfTheFogWhichComesBackAfter) {
    auto& lighting = *world.Spawn(R"({"SceneLighting": {"scenarios": ["@art/lighting/Night", "@art/lighting/Day"]}})")
                          .Get<engine::SceneLighting>();
    const engine::Vec2 night = lighting.scenarios[0]->fogRange;
    const engine::Vec2 day = lighting.scenarios[1]->fogRange;
    ASSERT_LE(night.y, 90.0f) << "a fog that hides the ground from the whole map's height";
    Tap(Key::F);
    EXPECT_GT(engine::SceneLighting::activeFogRange().x, rig.node().position().y) << "the ground is clear";
    // The hour turns while the whole map is up: the new light stands as clear of it.
    lighting.LoadScenario(1);
    EXPECT_GT(engine::SceneLighting::activeFogRange().x, rig.node().position().y) << "the day's ground is clear";
    Tap(Key::F);
    // The fog that returns is that of the light now loaded, not one kept from when the view went
    // up.
    EXPECT_EQ(engine::SceneLighting::activeFogRange(), day);
    EXPECT_EQ(lighting.scenarios[0]->fogRange, night) << "the presets are never changed";
    EXPECT_EQ(lighting.scenarios[1]->fogRange, day);
}

TEST_F(ObserverControllerTest, ADragSlidesTheViewAgainstTheMouseFromWhereItWas) {
    Tap(Key::Digit1);
    engine::devices::MoveMouse({100, 100});
    engine::devices::PressKey(Key::MouseLeft);
    // The press gets a step of its own, so that the move from 100 to 130 comes as a drag: 30 to
    // the right slides the view by -1 along x.
    world.Step();
    engine::devices::MoveMouse({130, 100});
    world.Step(2);
    EXPECT_EQ(rig.target->name, "Anchor");
    EXPECT_EQ(rig.target->position(), fighters[0]->node().position());
    EXPECT_THAT(rig.targetOffset, support::IsNear(Vec3(-1, 0, 0)));
}

}  // namespace
}  // namespace kestrelfall
