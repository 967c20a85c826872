/*
 * Checks whom a body picks as its target and where a deflected stick makes it aim. Two tests ask
 * the detector directly, and the third reads the targeting controller, which takes up new finds as
 * the world steps. The aiming test works on nodes of its own.
 */
#include "entities/motion/aiming_controller.h"
#include "entities/motion/entity_target_detector.h"
#include "entities/motion/entity_targeting_controller.h"
#include "entities/motion/motion_test.h"

namespace kestrelfall {
namespace {

using engine::Node;
using engine::Vec3;
using support::IsNear;

class TargetingTest : public MotionTest {
protected:
    EntityTargetDetector& detector = *body.Get<EntityTargetDetector>();
    EntityTargetingController& targeting = *body.Get<EntityTargetingController>();
};

TEST_F(TargetingTest, FindsOnlyVisibleEnemiesInFrontAndInRange) {
    // At bearing -90 and distance 5 the runner stands beyond this block, which is 3 away.
    AddBlock({-3, 1, 0}, {0.2f, 2, 2});
    const struct {
        const char* name;
        float bearing, distance;
        bool isFound;
        int team = 2;
        bool isInvisible = false;
    } cases[] = {
        {"ahead", 0, 5, true},
        {"out of range", 0, 10, false},
        {"at the edge of the arc", 119.9f, 5, true},
        {"behind", 121, 5, false},
        {"behind a wall", -90, 5, false},
        {"a teammate", 0, 5, false, 1},
        {"invisible", 0, 5, false, 2, true},
    };
    for (const auto& [name, bearing, distance, isFound, team, isInvisible] : cases) {
        SCOPED_TRACE(name);
        Node& other = SpawnRunner(engine::AngleAxis(bearing, engine::kUp) * engine::kForward * distance, team);
        other.Get<GameEntity>()->isInvisible = isInvisible;
        EXPECT_EQ(detector.FindNearestTarget(), isFound ? &other : nullptr);
        // A runner left standing could be found in the later cases that expect nobody.
        other.DestroyNow();
    }
}

TEST_F(TargetingTest, AWallThatTheOwnerLeansOnStillBlocksTheSight) {
    AddBlock({0, 1, 0.6f}, {4, 2, 0.2f});
    SpawnRunner({0, 0, 5}, 2);
    // The wall's position is 0.6 ahead, so a sight of this radius touches it before setting out.
    // That first contact must count too.
    detector.lineOfSightRadius = 0.6f;
    EXPECT_EQ(detector.FindNearestTarget(), nullptr);
}

TEST_F(TargetingTest, TheCurrentTargetIsTheLockedOneOrElseTheNearest) {
    Node& enemy = SpawnRunner({4, 0, 4}, 2);
    Node& dummy = world.Spawn(R"({"layer": "Character", "position": [-2, 0, 2], "SphereCollider": {}})");
    world.Step();
    // The dummy is nearer, about 2.8 against 5.7, but can't be chosen until it has a
    // TargetableComponent.
    EXPECT_EQ(targeting.currentTarget(), &enemy);
    dummy.Add<TargetableComponent>();
    world.Step();
    EXPECT_EQ(targeting.currentTarget(), &dummy);

    // With the detector off the last find stays, even 50 away.
    targeting.ToggleTargetDetector(false);
    dummy.setPosition({0, 0, 50});
    world.Step();
    EXPECT_EQ(targeting.currentTarget(), &dummy);

    targeting.lockOnTarget = enemy;
    EXPECT_EQ(targeting.currentTarget(), &enemy);
    targeting.setEnabled(false);
    EXPECT_EQ(targeting.currentTarget(), nullptr);
}

TEST_F(TargetingTest, DeflectionChoosesAPointOnTheGroundAndSwingsTheMuzzleToIt) {
    auto& aiming = *world.Spawn(R"({"AimingController": {"obstacleLayers": ["Ground"]}})").Get<AimingController>();
    const Node& weapon = world.Spawn(R"({"position": [0, 1, 0]})");
    const struct {
        float deflection, range;
        Vec3 aim;
        bool hitsGround;
    } cases[] = {{0.2f, 8, {0, 0.5f, 1}, true},
                 {0.7f, 8, {4, 0.5f, 1}, true},
                 {1, 8, {8, 0.5f, 1}, true},
                 {1, 500, {100, 1, 1}, false}};
    // The stick counts from 0.4 to 1: 0.7 gives (0.7 - 0.4) / 0.6 = 0.5 of the range, so x = 4 of
    // 8, and 0.2 gives none. The last row stops at 100, finds no ground and keeps the muzzle's
    // height of 1.
    for (const auto& [deflection, range, aim, hitsGround] : cases) {
        const AimPointInfo info =
            aiming.CalculateAimPoint(weapon, {0, 1, 1}, range, {0, 0.5f, 0}, {deflection, 0, 0}, 0.4f, 1);
        EXPECT_THAT(info.aimPosition, IsNear(aim));
        EXPECT_EQ(info.hitGround, hitsGround);
        // The muzzle stays 1 from the weapon, as it began, and only turns about it.
        EXPECT_THAT(info.firingPosition, IsNear(weapon.position() + engine::Normalized(aim - weapon.position())));
    }
}

}  // namespace
}  // namespace kestrelfall
