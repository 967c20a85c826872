/*
 * Checks the helpers for wrapped ranges, random choice, ballistics, layers, movement and camera
 * layout against results that can be worked out by hand. The pure functions are called directly,
 * while those that act on nodes or cameras get a small scene and, where they take time, a run
 * slightly longer than that. The layout tests share a camera with a view of 20 by 10 units.
 */
#include "engine/graphics/screen.h"
#include "framework/helpers/camera_helper.h"
#include "framework/helpers/layer_helper.h"
#include "framework/helpers/math_helper.h"
#include "framework/helpers/projectile_trajectory_helper.h"
#include "framework/helpers/random_helper.h"
#include "framework/helpers/transform_helper.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::Camera;
using engine::Vec3;
using support::IsNear;

class MathsHelpersTest : public support::WorldTest {
protected:
    /// Sees x from -10 to 10 and y from -5 to 5.
    Camera& AddCamera() {
        // The screen is sized first: its ratio of 2 to 1 makes the view twice as wide as it is
        // high.
        engine::screen::Resize(2000, 1000);
        return *world.Spawn(R"({"tag": "MainCamera", "position": [0, 0, -10], "Camera": {"orthographic": true}})")
                    .Get<Camera>();
    }
};

TEST_F(MathsHelpersTest, RangesAndAnglesWrapTheShortWay) {
    using namespace MathHelper;
    EXPECT_EQ(Wrap(-10.0f, 0.0f, 360.0f), 350.0f);
    // The upper bound is not part of the range and wraps to the lower one.
    EXPECT_EQ(Wrap(360.0f, 0.0f, 360.0f), 0.0f);
    EXPECT_EQ(Wrap(-1, 0, 3), 2);
    EXPECT_EQ(WrapLerp(350, 10, 0, 360, 0.5f), 0.0f);
    // The short way from 10 to 350 is 20 degrees backwards; three quarters of it lead to -5, which
    // is 355.
    EXPECT_EQ(WrapLerp(10, 350, 0, 360, 0.75f), 355.0f);
    // The share is capped at 1, so 2.0 ends on the goal.
    EXPECT_EQ(WrapLerp(10, 20, 0, 360, 2.0f), 20.0f);
    EXPECT_EQ(GetWrapDistance(10, 350, 0, 360), 20.0f);
    EXPECT_TRUE(IsAngleBetween(0, 10, 20));
    EXPECT_FALSE(IsAngleBetween(20, 10, 20));
    EXPECT_EQ(InverseLerpAngle(350, 10, 0), 0.5f);
    // Outside the arc the value falls from 1 back to 0 over the rest of the circle: 90 is 30 past
    // the end, and 1 - 30 / 300 = 0.9.
    EXPECT_FLOAT_EQ(InverseLerpAngle(0, 60, 90), 0.9f);
}

TEST_F(MathsHelpersTest, RandomChoicesKeepToTheirPools) {
    // Asking for 8 out of 4 gives each index once, without repeats.
    EXPECT_THAT(RandomHelper::GetRandomArrayIndexes(8, 4), testing::UnorderedElementsAre(0, 1, 2, 3));
    EXPECT_EQ(RandomHelper::ChooseProbability({}), -1);
    std::array<int, 3> counts{};
    for (int draw = 0; draw < 2000; ++draw) ++counts.at(RandomHelper::ChooseProbability(std::array{1.0f, 0.0f, 3.0f}));
    // A weight of 1 out of 4 makes 500 of 2000 draws likely. The spread is about 19, so 60 leaves
    // room for chance.
    EXPECT_NEAR(counts[0], 500, 60);
    EXPECT_EQ(counts[1], 0);
}

TEST_F(MathsHelpersTest, AnAimedProjectilePassesThroughItsTarget) {
    using namespace ProjectileTrajectoryHelper;
    const Vec3 from(1, 0, 2), target(-2, 1, 6);
    for (const Vec3& velocity : {CalculateProjectileVelocityWithAngle(50, from, target, 10),
                                 CalculateProjectileVelocityWithSpeed(12, from, target, 10)}) {
        // The target is 3 and 4 away on the ground, hence 5 in all; divided by the flat speed,
        // that gives the time of arrival.
        const float time = 5.0f / engine::Length(engine::Flattened(velocity));
        EXPECT_THAT(CalculateProjectilePositionAtTime(time, from, velocity, 10), IsNear(target));
    }
    // Speed 2 carries only 2 * 2 / 10 = 0.4 on the level, and an angle of 5 degrees rises just
    // 0.44 over the distance of 5, short of the target's height of 1. Both give a zero velocity.
    EXPECT_EQ(CalculateProjectileVelocityWithSpeed(2, from, target, 10), Vec3());
    EXPECT_EQ(CalculateProjectileVelocityWithAngle(5, from, target, 10), Vec3());
}

TEST_F(MathsHelpersTest, LayersGoByNameAndDownTheTree) {
    using namespace LayerHelper;
    const engine::LayerMask mask = LayerNamesToMask({"Obstacle", "Nonsense", "Ground"});
    EXPECT_EQ(MaskToString(mask), "Ground, Obstacle, ");
    // Layer 31 is in the mask although MaskToString() names only the other two.
    EXPECT_TRUE(ContainsLayer(mask, 31));

    engine::Node& root = world.Spawn(R"({"children": {"Child": {}}})");
    SetLayerRecursively(root, RemoveFromMask(mask, {"Ground"}));
    // An empty mask must leave the layers as they are.
    SetLayerRecursively(root, engine::LayerMask());
    EXPECT_EQ(root.Find("Child")->layer(), engine::layers::Find("Obstacle"));
}

TEST_F(MathsHelpersTest, ASineMoveRunsAlongXForTheDistanceToItsGoal) {
    engine::Node& node = engine::Node::Create("Bobber");
    engine::routines::Start(&node, TransformUtility::SineMoveTowards(node, {0, 3, 4}, 1.0f, 0.5f, 2.0f));
    world.Run(1.1f);
    // The goal (0, 3, 4) supplies only its distance, 5, which is covered along x.
    EXPECT_THAT(node.position(), IsNear(Vec3(5, 2, 0)));
}

TEST_F(MathsHelpersTest, AnchorsAndPlacementsFollowTheCamerasPicture) {
    const Camera& camera = AddCamera();
    // Margins count inwards from the edges: 10 - 1 = 9 and 5 - 2 = 3. In the middle row the
    // vertical margin has no effect.
    EXPECT_THAT(PositionHelper::GetAnchorWorldPosition(camera, Anchor::UpperRight, 1, 2), IsNear(Vec3(9, 3, 0)));
    EXPECT_THAT(PositionHelper::GetAnchorWorldPosition(camera, Anchor::MiddleLeft, 1, 2), IsNear(Vec3(-9, 0, 0)));
    EXPECT_FLOAT_EQ(PositionHelper::GetWorldUnitPerPixel(camera), 0.01f);

    // The margins are left 1, top 2, right 3 and bottom 4, and the node's centre is set at that
    // distance from the edge. A horizontal stretch fills 20 - 1 - 3 = 16 around x = -1, and a
    // height of 1 grows by the same factor of 8. A vertical stretch fills the full 10 without
    // margins. On XZ the height is z, so 4 becomes 10 and x grows by 2.5 to 5.
    const struct {
        const char* fields;
        Vec3 position, scale;
    } cases[] = {
        {R"("horizontalAlignment": "Right", "verticalAlignment": "Bottom")", {7, -1, 0}, {2, 1, 4}},
        {R"("horizontalAlignment": "Stretch")", {-1, 0, 0}, {16, 8, 4}},
        {R"("verticalAlignment": "Stretch", "objectPlane": "XZ")", {0, 0, 0}, {5, 1, 10}},
        {R"("horizontalAlignment": "Stretch", "verticalAlignment": "Stretch")", {-1, 0, 0}, {16, 10, 4}},
    };
    for (const auto& [fields, position, scale] : cases) {
        const engine::Node& node = world.Spawn(fmt::format(
            R"({{"scale": [2, 1, 4], "ObjectPlacementController": {{"margin": [1, 2, 3, 4], {}}}}})", fields));
        EXPECT_THAT(node.position(), IsNear(position)) << fields;
        EXPECT_THAT(node.localScale(), IsNear(scale)) << fields;
    }
}

TEST_F(MathsHelpersTest, AViewportIsBoxedToItsRatio) {
    engine::screen::Resize(1000, 2000);
    const engine::Node& node = world.Spawn(R"({"Camera": {}, "CameraViewportRatioController": {}})");
    // The width is kept and the height cut to 1500, a ratio of 2 to 3; the 500 left over are split
    // into 250 above and below.
    EXPECT_EQ(node.Get<Camera>()->pixelRect(), (engine::Rect{0, 250, 1000, 1500}));
}

TEST_F(MathsHelpersTest, AProjectionBlendsUnevenlyAndEndsExactly) {
    Camera& camera = AddCamera();
    const engine::Mat4 start = camera.projectionMatrix();
    const engine::Mat4 end = Camera::Perspective(60.0f, 2.0f, camera.nearClip, camera.farClip);
    camera.Start(CameraProjectionSwitcher::SwitchPerspective(camera, 1.0f));
    world.Run(0.5f);
    // Half the time gives a quarter of the way, 0.5 squared, read from one entry of the matrix.
    EXPECT_NEAR(engine::InverseLerp(start[1][1], end[1][1], camera.projectionMatrix()[1][1]), 0.25f, 0.01f);
    world.Run(0.6f);
    // Compared exactly, so the last step must land on the target matrix itself.
    EXPECT_TRUE(camera.projectionMatrix() == end);
}

}  // namespace
}  // namespace kestrelfall
