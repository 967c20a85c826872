/*
 * Checks how a character's capsule moves through scenery: stopping, sliding, climbing, slipping
 * and getting out of things it overlaps. Tests build a scene from blocks and ramps, call Move
 * directly and compare where the feet end up. Expected positions include the skin, a small gap
 * that the mover keeps from surfaces, so standing on the floor means a height of 0.02 and not 0.
 */
#include "engine/physics/capsule_mover.h"

#include "engine/core/random.h"
#include "engine/physics/physics_test.h"

namespace engine {
namespace {

using support::IsNear;

// Has to match the radius in AddMover's JSON.
constexpr float kRadius = 0.4f;
constexpr float kSkin = 0.02f;

class CapsuleMoverTest : public PhysicsTest {
protected:
    CapsuleMover& AddMover(Vec3 feet) {
        // The center lies at half the height, which puts the node's position at the feet.
        Node& node = world.Spawn(R"({"layer": "Character",
            "CapsuleMover": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}})");
        node.setPosition(feet);
        return *node.Get<CapsuleMover>();
    }

    /// Strides of 0.1, pressed against the ground.
    static Vec3 Walk(CapsuleMover& mover, Vec3 way) {
        // A way of length 5 makes 50 strides. A zero way makes none, so the division below never
        // sees zero.
        const int strides = RoundToInt(Length(way) / 0.1f);
        for (int stride = 0; stride < strides; ++stride) mover.Move(way / static_cast<float>(strides) - kUp * 0.05f);
        return mover.node().position();
    }
};

TEST_F(CapsuleMoverTest, StopsAtAndSlidesAlongWalls) {
    AddFloor();
    // The wall's near face is at z = 2, and that of the next one at x = 5.
    AddBlock({0, 1, 2.05f}, {20, 2, 0.1f});
    AddBlock({5.5f, 1, 0}, {1, 2, 20});
    // A trigger and a block on the Effect layer stand in the path, and neither may hold the mover
    // up.
    AddBlock({0, 1, 1}, Vec3(1)).setIsTrigger(true);
    AddBlock({1, 1, 1}, Vec3(1)).node().setLayer(layers::Find("Effect"));
    CapsuleMover& mover = AddMover({});
    const float clearance = kRadius + kSkin;

    // The floor and the wall take away the y and z parts, but x still reaches its full 3.
    mover.Move({3, -50, 4});
    EXPECT_THAT(mover.node().position(), IsNear(Vec3(3, kSkin, 2 - clearance)));
    mover.Move({500, 0, 500});
    EXPECT_THAT(mover.node().position(), IsNear(Vec3(5 - clearance, kSkin, 2 - clearance)));
    // One NaN component voids the whole move, including the valid step along z.
    mover.Move({NAN, 0, -1});
    EXPECT_THAT(mover.node().position(), IsNear(Vec3(5 - clearance, kSkin, 2 - clearance)));
}

TEST_F(CapsuleMoverTest, WalksOntoLowStepsAndGentleSlopesOnly) {
    AddFloor();
    // The limits lie between the cases: a step of 0.3 is climbed and one of 0.32 is not. Ramps of
    // height 2 and 2.3 rise at 45 and about 49 degrees.
    const struct {
        bool isRamp;
        float height;  ///< A ramp is 2 long.
        bool isClimbed;
    } cases[] = {{false, 0.1f, true}, {false, 0.3f, true}, {false, 0.32f, false}, {false, 1, false},
                 {true, 1, true},     {true, 2, true},     {true, 2.3f, false}};
    for (const auto& [isRamp, height, isClimbed] : cases) {
        SCOPED_TRACE(fmt::format("{} of {}", isRamp ? "ramp" : "step", height));
        Node& slope = AddBlock<RampCollider>({0, height / 2, 2}, {4, height, 2}).node();
        // For a step the ramp is switched off, and the walker meets the upright face of the block
        // at z = 3.
        slope.SetActive(isRamp);
        Node& top = AddBlock({0, height / 2, 6}, {4, height, 6}).node();
        CapsuleMover& mover = AddMover({});

        const Vec3 end = Walk(mover, {0, 0, 5});
        // A walker that is turned away has to be back at floor height, not hanging partway up.
        EXPECT_NEAR(end.y, (isClimbed ? height : 0) + kSkin, 1e-3f);
        if (isClimbed) EXPECT_THAT(Flattened(end), IsNear(Vec3(0, 0, 5)));
        // Shapes left standing would get in the way of the next case.
        for (Node* node : {&slope, &top, &mover.node()}) node->DestroyNow();
    }
}

TEST_F(CapsuleMoverTest, RestsOnGentleSlopesAndSlipsOffSteepOnesAndOffHeads) {
    AddFloor();
    // Rises 2 over 4, about 27 degrees, while the next one rises 4 over 2, about 63.
    AddBlock<RampCollider>({0, 1, 0}, {2, 2, 4});
    AddBlock<RampCollider>({5, 2, 0}, {2, 4, 2});
    // Stands 0.1 beside the spot where the third mover comes down, so that one lands on its head
    // off centre.
    AddMover({10.1f, kSkin, 0});
    for (const auto& [x, rests] : {std::pair(0.0f, true), {5.0f, false}, {10.0f, false}}) {
        SCOPED_TRACE(x);
        CapsuleMover& mover = AddMover({x, 4, 0});
        for (int frame = 0; frame < 80; ++frame) mover.Move(-kUp * 0.2f);
        // Compares exactly, because even a tiny sideways creep per frame would add up on a slope.
        EXPECT_EQ(Flattened(mover.node().position()) == Vec3(x, 0, 0), rests);
        EXPECT_EQ(mover.node().position().y > 0.1f, rests);
        if (!rests) continue;

        // A lower limit counts from the next move on.
        const float restingHeight = mover.node().position().y;
        // Now below the ramp's 27 degrees, so the same ground counts as too steep.
        mover.slopeLimit = 20;
        for (int frame = 0; frame < 80; ++frame) mover.Move(-kUp * 0.2f);
        EXPECT_LT(mover.node().position().y, restingHeight - 0.5f);
    }
}

TEST_F(CapsuleMoverTest, LeavesWhatItWasPutInto) {
    AddFloor();
    AddBlock({0, 2, 3}, {20, 4, 2});
    // The wall begins at z = 2, so the capsule's axis is inside it. A zero move is enough to push
    // it out.
    CapsuleMover& buried = AddMover({5, 0, 2.2f});
    buried.Move({});
    EXPECT_THAT(buried.node().position(), IsNear(Vec3(5, kSkin, 2 - kRadius - kSkin), 0.005f));

    CapsuleMover& twin = AddMover(buried.node().position());
    twin.Move({});
    // Two movers in the very same place have no direction between them, yet have to part to two
    // radii and one skin, 0.82.
    EXPECT_NEAR(Distance(twin.node().position(), buried.node().position()), 2 * kRadius + kSkin, 0.005f);

    // Being pushed 0.82 away from the neighbour at 1.4 would lead to 2.22, inside the wall. The
    // wall has to win.
    CapsuleMover& crowded = AddMover({0, kSkin, 1.5f});
    AddMover({0, kSkin, 1.4f});
    crowded.Move({});
    EXPECT_LE(crowded.node().position().z, 2 - kRadius);
}

TEST_F(CapsuleMoverTest, WorldsBuiltInAnyOrderGiveIdenticalMovesThatEnterNothing) {
    std::vector<std::string> pieces;
    const auto add = [&](std::string_view collider, Vec3 at, Vec3 scale, float yaw = 0) {
        pieces.push_back(fmt::format(
            R"({{"{}Collider": {{}}, "position": [{}, {}, {}], "scale": [{}, {}, {}], "rotation": [0, {}, 0]}})",
            collider, at.x, at.y, at.z, scale.x, scale.y, scale.z, yaw));
    };
    // Tiles and wall segments, whose seams and corners make ties.
    for (const float along : {-3.0f, -1.0f, 1.0f, 3.0f}) {
        // Sixteen tiles cover the square from -4 to 4 with their tops at height 0.
        for (const float across : {-3.0f, -1.0f, 1.0f, 3.0f}) add("Box", {along, -0.5f, across}, {2, 1, 2});
        for (const float side : {-4.0f, 4.0f}) {
            add("Box", {along, 5, side}, {2, 10, 0.2f});
            add("Box", {side, 5, along}, {0.2f, 10, 2});
        }
    }
    add("Box", {2, 0.1f, 2}, {2, 0.2f, 2}, 45);
    add("Box", {-3, 2, 3}, {0.3f, 4, 3}, 20);
    add("Ramp", {-2, 0.5f, -2}, {2, 1, 2}, 90);
    add("Ramp", {2, 1, -3}, {2, 2, 1}, 180);
    add("Cylinder", {0, 0.9f, 0}, {1, 0.2f, 1});
    add("Sphere", {-2, 0, 1}, Vec3(1.5f));

    const auto wander = [&] {
        // Both runs need an empty world and the same random seed, so that the order of the pieces
        // is the only difference.
        world.Restart();
        for (const std::string& piece : pieces) world.Spawn(piece);
        CapsuleMover& mover = AddMover({2, 1, 0});
        Random random(3);
        std::vector<Vec3> path;
        Vec3 motion;
        for (int move = 0; move < 1500; ++move) {
            // A new direction every 15 moves, with a downward pull that keeps the mover near the
            // ground.
            if (move % 15 == 0) motion = random.InsideUnitSphere() * Vec3(0.5f, 0.15f, 0.5f) - kUp * 0.08f;
            mover.Move(motion);
            const Vec3 feet = path.emplace_back(mover.node().position());
            // The centres of the capsule's bottom and top spheres, 0.4 and 1.8 - 0.4, and the
            // middle between them.
            for (const float height : {0.4f, 0.9f, 1.4f}) {
                std::array<Collider*, 1> buffer;
                // The mover is on the Character layer, so this mask keeps it from finding itself.
                const LayerMask scenery = LayerMask::Of(0);
                EXPECT_TRUE(physics::OverlapSphere(feet + kUp * height, kRadius, buffer, scenery).empty()) << move;
            }
        }
        return path;
    };
    const std::vector<Vec3> path = wander();
    std::ranges::reverse(pieces);
    // Exact equality: a tie resolved by creation order would send the paths apart.
    EXPECT_TRUE(wander() == path);
}

}  // namespace
}  // namespace engine
