/*
 * Spawns the camera rig in a test world and checks where it heads, where it comes to rest and how
 * far shakes push its camera. The fixture gives the rig a zero offset and a target at the origin,
 * so expected points follow from node positions alone. Focus asks for the planned position without
 * stepping, while Stray steps the world and watches the camera's local position.
 */
#include "controls/camera_shake.h"
#include "controls/main_camera_controller.h"
#include "engine/core/clock.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/renderer.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::Node;
using engine::Vec3;
using support::IsNear;

class CameraRigTest : public support::WorldTest {
protected:
    CameraRigTest() {
        rig.offset = {};
        rig.SetTarget(&target);
    }

    /// The point that the rig is heading to look at, from that distance.
    Vec3 Focus(float distance) { return rig.GetTargetFollowPosition() - rig.node().forward() * distance; }

    /// How far the camera strays from its place on the rig.
    float Stray(float seconds) {
        // The peak is kept, not the last value, since a shake that has run out leaves the camera
        // at its starting place.
        float furthest = 0;
        for (float time = 0; time < seconds; time += engine::Engine::kFrameSeconds) {
            world.Step();
            furthest = std::max(furthest, engine::Length(camera.localPosition()));
        }
        return furthest;
    }

    // Members are initialized in this order: the rig has to be spawned before the static camera
    // transform is read.
    MainCameraController& rig = *world.Spawn("Camera/MainCameraRig").Get<MainCameraController>();
    Node& camera = *MainCameraController::mainCameraTransform();
    Node& target = Node::Create("Target");
};

TEST_F(CameraRigTest, TrailsItsTargetUntilThatIsInTheMiddleOfThePicture) {
    rig.SnapToTarget();
    target.setPosition({6, 0, 0});
    world.Step();
    // One frame closes 8/60 of the gap of 6, which is 0.8. Half a second at that rate would be
    // four times the gap, so the long step below needs the move to be capped.
    EXPECT_NEAR(rig.node().position().x, 6 * 8 / 60.0f, 1e-4f);
    world.engine().Step(0.5f);
    EXPECT_THAT(rig.node().position(), IsNear(rig.GetTargetFollowPosition())) << "a hitch lands it, not beyond";

    int turns = 0;
    rig.RotationUpdatedEvent.Add([&] { ++turns; });
    rig.SetRotation(engine::FromEuler(50, 180, 0));
    EXPECT_EQ(turns, 1);
    // SetRotation to a yaw of 180 must leave defaultRotation at its yaw of 0.
    EXPECT_NEAR(engine::Angle(rig.defaultRotation, engine::FromEuler(50, 0, 0)), 0, 0.1f);
    world.Run(2);
    // The distance is negative, behind the point looked at, so the depth in front of the camera is
    // its negation.
    EXPECT_THAT(MainCameraController::mainCamera()->WorldToViewportPoint(target.position()),
                IsNear(Vec3(0.5f, 0.5f, -rig.distance)));
}

TEST_F(CameraRigTest, FramesLockedOnTargetsWhileTheyAreActive) {
    Node& near = world.Spawn(R"({"position": [10, 0, 0]})");
    Node& far = world.Spawn(R"({"position": [30, 0, 0]})");
    // Adding far twice must not weigh it twice: 10 is halfway from the target at 0 to 20, the mean
    // of 10 and 30, while a mean of 23.3 would give 11.7.
    for (Node* lockedOn : {&near, &far, &far}) rig.AddLockedOnTarget(lockedOn);
    EXPECT_THAT(Focus(rig.distance), IsNear(Vec3(10, 0, 0)));
    rig.shouldAdjustDistanceForLockedOnTargets = true;
    EXPECT_THAT(Focus(-15), IsNear(Vec3(10, 0, 0)));
    // Equal ends would make the mapping divide by zero.
    rig.remapTargetDistanceRangeMax = rig.remapTargetDistanceRangeMin;
    EXPECT_THAT(Focus(rig.distance), IsNear(Vec3(10, 0, 0))) << "an empty range to map from keeps the distance";
    rig.remapTargetDistanceRangeMax = 20;

    near.SetActive(false);
    far.DestroyNow();
    EXPECT_THAT(Focus(rig.distance), IsNear(Vec3()));
    EXPECT_TRUE(rig.lockedOnTargets().empty());
}

TEST_F(CameraRigTest, ALockOpensOnlyForItsOwnerOrByForce) {
    const engine::Tracked owner, stranger;
    rig.AddLockedOnTarget(&target, &owner);
    rig.RemoveLockedOnTarget(&target, &stranger);
    rig.RemoveLockedOnTarget(&target);
    EXPECT_EQ(rig.lockedOnTargets().size(), 1u);
    rig.RemoveLockedOnTarget(&target, &owner);
    EXPECT_TRUE(rig.lockedOnTargets().empty());

    rig.AddLockedOnTarget(&target, &owner);
    rig.ForceRemoveLockedOnTarget(&target);
    EXPECT_TRUE(rig.lockedOnTargets().empty());
}

TEST_F(CameraRigTest, OverlappingShakesLeaveTheCameraWhereItWas) {
    world.Spawn(R"({"CameraShakeOnEnable": {}})");
    EXPECT_GT(Stray(0.1f), 0.2f);

    MainCameraController::globalShakeMultipliers().strength = 4;
    // With scaled time stopped, the movement measured next must come from the shake on independent
    // time.
    engine::Clock::setTimeScale(0);
    world.Spawn(R"({"CameraShakeOnEnable": {"settings": {"isIndependentUpdate": true}}})");
    EXPECT_GT(Stray(0.4f), 1.0f);
    EXPECT_THAT(camera.localPosition(), IsNear(Vec3()));
}

TEST_F(CameraRigTest, ComingIntoViewShakesOnceForEachEnabling) {
    Node& blast = world.Spawn(R"({"MeshRenderer": {}, "CameraShakeOnVisible": {}})");
    const auto shakesWhenSeen = [&] {
        blast.Get<engine::Renderer>()->BecameVisibleEvent.Raise();
        // The 0.4 s also let the shake run out, so that the next call does not measure a leftover.
        return Stray(0.4f) > 0.1f;
    };
    EXPECT_TRUE(shakesWhenSeen());
    EXPECT_FALSE(shakesWhenSeen());
    blast.SetActive(false);
    blast.SetActive(true);
    EXPECT_TRUE(shakesWhenSeen());
}

}  // namespace
}  // namespace kestrelfall
