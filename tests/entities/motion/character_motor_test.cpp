/*
 * Steps a character motor over floors, ledges and ramps and compares its velocity, height, ground
 * state and events with worked-out numbers. Most tests call Run, which pairs one control step with
 * one world frame; those that need a single step or special input call UpdateController
 * themselves. The replay tests record steps and snapshots, go back to an older snapshot and repeat
 * the steps from there, which measures how far the motor's result depends on anything that a
 * snapshot leaves out.
 */
#include "engine/core/random.h"
#include "entities/motion/motion_test.h"

namespace kestrelfall {
namespace {

using engine::kForward;
using engine::kRight;
using engine::kUp;
using engine::Vec3;
using support::IsNear;

using MotorTest = MotionTest;

TEST_F(MotorTest, AcceleratesByInputTurnAndCircumstance) {
    // Speed gained in one step at an acceleration of 55. A start from rest gets 1.5 times this and
    // a reversal 2 times.
    const float base = 55 * kStep;
    // What drag leaves of a speed of 3 after one step, before the input's own gain is added: a
    // loss of 10 times the speed per second.
    const float dragged = 3 - 3 * 10 * kStep;
    // Input scales the gain up to a length of 1, so 7 counts as 1. Attacking cuts it to a
    // hundredth, but pushing at the same time raises that to 0.4.
    const struct {
        const char* name;
        float speed, input, expected;
        bool isAttacking = false, isPushing = false;
    } cases[] = {
        {"from a standstill", 0, 1, 1.5f * base},
        {"half a deflection", 0, 0.5f, 0.75f * base},
        {"too long a direction", 0, 7, 1.5f * base},
        {"going on", 3, 1, dragged + base},
        {"turning around", 3, -1, dragged - 2 * base},
        {"at the cap", 50, 1, 20},
        {"attacking", 0, 1, 1.5f * base * 0.01f, true},
        {"pushing while attacking", 0, 1, 1.5f * base * 0.4f, true, true},
    };
    for (const auto& [name, speed, input, expected, isAttacking, isPushing] : cases) {
        SCOPED_TRACE(name);
        motor.velocity = kForward * speed;
        motor.isAttacking = isAttacking;
        // Nothing in the loop ends the push, so the case that uses it has to stay last.
        if (isPushing) motor.StartPushOrPulling();
        motor.UpdateController(kForward * input, kStep);
        EXPECT_THAT(motor.velocity, IsNear(kForward * expected, 1e-4f));
    }
}

TEST_F(MotorTest, RunsAtItsSpeedFacingWhereItGoesOrIsLockedTo) {
    // The speed settles where gain and drag cancel out: 55 / 10 = 5.5. The multiplier of 0.5
    // further down halves that to 2.75.
    Run(kRight, 60);
    EXPECT_THAT(motor.deltaMovement() / kStep, IsNear(kRight * 5.5f, 0.01f));
    EXPECT_THAT(body.forward(), IsNear(kRight));
    EXPECT_TRUE(movement.hasMovement());
    EXPECT_FALSE(motor.hasMovementInput()) << "input lasts to the end of its frame";

    // The upward 3 of the locked direction is ignored and only its level part is faced, although
    // canRotate is off.
    movement.UpdateController({.lockedLookDirection = {0, 3, -2}, .canRotate = false, .deltaTime = kStep});
    EXPECT_THAT(body.forward(), IsNear(-kForward));

    motor.OverrideSpeedMultiplier([] { return 0.5f; });
    Run(kRight, 60);
    EXPECT_NEAR(motor.velocity.x, 2.75f, 0.01f);
}

TEST_F(MotorTest, TheAxisLockSnapsOrDropsInput) {
    motor.lockMovementDirection = true;
    motor.allowedMovementDirection = kRight;
    // The first two inputs lie about 18 and 27 degrees off the axis and become a full deflection
    // along it, whatever their length. The third is about 63 degrees off and is dropped entirely.
    for (const auto& [input, expected] :
         {std::pair(Vec3(0.3f, 0, 0.1f), kRight), {Vec3(-1, 0, 0.5f), -kRight}, {Vec3(0.5f, 0, 1), Vec3()}}) {
        motor.UpdateController(input, kStep);
        EXPECT_EQ(motor.planarMovementDirection(), expected);
    }
}

TEST_F(MotorTest, AJumpReachesItsHeightAndLandsOnce) {
    const Tally landings(motor.LandedEvent);
    movement.Jump(1.2f);
    // Launch speed for a height h is the square root of 2gh; 6.86 for 1.2 fits a gravity of about
    // 19.6.
    EXPECT_NEAR(motor.velocity.y, 6.86f, 0.01f);
    float top = 0;
    bool hasFallen = false;
    for (int frame = 0; frame < 60; ++frame) {
        // The input to the right comes with canControl off, so it must not carry the body
        // sideways: the last check wants it back at the origin.
        movement.UpdateController({.movementDirection = kRight, .canControl = false, .deltaTime = kStep});
        world.Step();
        top = std::max(top, body.position().y);
        // Gathered over the whole flight, because the body is standing again when the loop ends.
        // The peak may likewise fall between two steps, hence the tolerance on top.
        hasFallen |= motor.isFalling();
    }
    EXPECT_NEAR(top, 1.2f, 0.06f);
    EXPECT_TRUE(hasFallen);
    EXPECT_EQ(landings.count, 1);
    EXPECT_THAT(body.position(), IsNear(kUp * kSkin));
}

// A rise of 0.15 is simply walked up, 0.5 and 1.0 take one hop, and 1.1 is a wall. The slanted
// direction meets the ledge about 53 degrees off a straight approach, too far for a hop.
TEST_F(MotorTest, HopsOnlyOntoLowLedgesThatItFaces) {
    motor.disablePlatformHopObjectTags = {"Fence"};
    const struct {
        float height;
        Vec3 direction;
        const char* tag;
        int hops;
        bool endsOnTop;
    } cases[] = {
        {0.15f, kForward, "", 0, true}, {0.5f, kForward, "", 1, true},       {1.0f, kForward, "", 1, true},
        {1.1f, kForward, "", 0, false}, {0.5f, kForward, "Fence", 0, false}, {0.5f, {0.8f, 0, 0.6f}, "", 0, false},
    };
    for (const auto& [height, direction, tag, hops, endsOnTop] : cases) {
        SCOPED_TRACE(fmt::format("{} high, towards x = {}, tag '{}'", height, direction.x, tag));
        // Puts the runner back at the origin while no ledge stands there. The ledge begins at z =
        // 1, and the tally is made after settling, so that only this run's jumps count.
        Settle({});
        engine::Node& ledge = AddBlock({0, height / 2, 11}, {40, height, 20});
        ledge.tag = tag;
        const Tally jumps(motor.JumpedEvent);
        Run(direction, 90);
        EXPECT_EQ(jumps.count, hops);
        EXPECT_NEAR(body.position().y, (endsOnTop ? height : 0) + kSkin, 1e-3f);
        ledge.DestroyNow();
    }
}

// A leap needs a high enough edge, enough speed and a tag that is not listed. The other cases just
// drop off, and all of them end on the floor.
TEST_F(MotorTest, LeapsOnlyWhenRunningOffAHighEdge) {
    motor.disablePlatformLeapObjectTags = {"Soft"};
    const struct {
        float height, deflection;
        const char* tag;
        int leaps;
    } cases[] = {{2, 1, "", 1}, {0.8f, 1, "", 0}, {2, 0.25f, "", 0}, {2, 1, "Soft", 0}};
    for (const auto& [height, deflection, tag, leaps] : cases) {
        SCOPED_TRACE(fmt::format("{} high, at {}, tag '{}'", height, deflection, tag));
        engine::Node& platform = AddBlock({0, height / 2, 0}, {3, height, 3});
        platform.tag = tag;
        Settle(kUp * height);
        const Tally jumps(motor.JumpedEvent);
        // The edge is 1.5 away; 150 frames let even the walker at quarter deflection get over it
        // and land before its height is checked.
        Run(kForward * deflection, 150);
        EXPECT_EQ(jumps.count, leaps);
        EXPECT_NEAR(body.position().y, kSkin, 1e-3f);
        platform.DestroyNow();
    }
}

TEST_F(MotorTest, TheRimOfALedgeIsNoSlopeWhicheverWayItIsTurned) {
    engine::Node& platform = AddBlock({3.3f, 1, 7.1f}, {2, 2, 2});
    // Steps of 37 degrees give ten headings of which only the first is square to the axes.
    for (float yaw = 0; yaw < 360; yaw += 37) {
        platform.setRotation(engine::AngleAxis(yaw, kUp));
        // The block reaches 1 from its centre, so this point hangs 0.15 past the edge. The ground
        // check of radius 0.38 still meets the rim there, and contact with an edge must not be
        // read as a slope. The rotation has to be set first, since the point is given in the
        // block's own space.
        Settle(platform.TransformPoint({0.3f, 1, 1.15f}));
        EXPECT_TRUE(motor.isGrounded()) << yaw;
        EXPECT_EQ(motor.slopeAngle(), 0.0f) << yaw;
    }
}

// The ramp rises 6 over a length of 10, and the arctangent of 0.6 is about 31 degrees. The descent
// starts where the climb stopped.
TEST_F(MotorTest, KeepsItsFeetOnSlopesEvenInAStepOfNoLength) {
    AddBlock<engine::RampCollider>({0, 3, 6}, {4, 6, 10}, "Ground");
    for (const Vec3& direction : {kForward, -kForward}) {
        for (int frame = 0; frame < 90; ++frame) {
            Run(direction);
            ASSERT_TRUE(motor.isGrounded()) << frame;
        }
        if (direction != kForward) continue;
        EXPECT_NEAR(motor.slopeAngle(), 31, 0.1f);

        const Vec3 before = body.position();
        motor.velocity.y = -1;
        // With a delta time of 0, movement divided by time has no finite value. The step must then
        // ask for no movement at all, even with a downward velocity left over.
        motor.UpdateController(kForward, 0.0f);
        EXPECT_EQ(motor.desiredMovement(), Vec3());
        EXPECT_EQ(body.position(), before);
    }
}

TEST_F(MotorTest, OneLevelDashInTheAirUntilLanding) {
    const Tally ends(motor.DashEndedEvent);
    motor.SetState({.position = kUp * 5.0f});
    Run({}, 2);
    const float height = body.position().y;
    motor.StartDash();
    // After 17 frames the dash is still on, at exactly the height where it began, and two frames
    // later it has ended. Another must wait for the landing.
    Run({}, 17);
    EXPECT_TRUE(motor.isDashing());
    EXPECT_EQ(body.position().y, height);
    EXPECT_GT(body.position().z, 2);

    Run({}, 2);
    EXPECT_EQ(ends.count, 1);
    EXPECT_FALSE(motor.CanDash());
    Run({}, 60);
    motor.StartDash();
    motor.Stop();
    // Stopping ends the running dash and raises its event. The second call finds no dash and must
    // not raise it again, so the count stays at 2.
    motor.Stop();
    EXPECT_EQ(ends.count, 2);
}

TEST_F(MotorTest, HoversOnceAtTheTopOfItsJump) {
    const Tally ends(motor.HoverEndedEvent);
    motor.StartHover();
    Run({}, 30);
    // The rise is over after 30 frames and the hover holds this height exactly for 85 more. It
    // ends within the next 10, and a second one is refused while still in the air.
    const float height = body.position().y;
    EXPECT_NEAR(height, 1, 0.06f);
    Run({}, 85);
    EXPECT_EQ(body.position().y, height);

    Run({}, 10);
    EXPECT_EQ(ends.count, 1);
    motor.StartHover();
    EXPECT_FALSE(motor.isHovering());
    Run({}, 40);
    EXPECT_TRUE(motor.isGrounded());
}

TEST_F(MotorTest, ForcesSplitAreCappedAndFade) {
    motor.mass = 2;
    // Divided by the mass of 2, the upward part goes straight into the velocity and the level part
    // into externalForce. The 900 would add 450 to the 5 already there, but the total stops at
    // 100.
    movement.AddForce({10, 5, 0});
    EXPECT_EQ(motor.velocity, Vec3(0, 2.5f, 0));
    EXPECT_EQ(motor.externalForce, Vec3(5, 0, 0));
    movement.AddForce({900, 0, 0});
    EXPECT_THAT(motor.externalForce, IsNear(Vec3(100, 0, 0)));
    // Replaces the level force instead of adding to it. Its upward part of 0 leaves the vertical
    // velocity as it was.
    movement.SetForce({0, 0, 20});
    EXPECT_EQ(motor.externalForce, Vec3(0, 0, 10));
    EXPECT_EQ(motor.velocity.y, 2.5f);

    // Without this the body would first rise at 2.5 instead of sliding from the start. The force
    // of 10 then carries it 1 unit along z before it has faded.
    motor.CancelVerticalVelocity();
    Run({}, 90);
    EXPECT_THAT(body.position(), IsNear(Vec3(0, kSkin, 1)));
}

TEST_F(MotorTest, NoInputMakesItsPoseNotFinite) {
    // 3e38 is close to the largest float and overflows when doubled or squared, while 1e-40
    // squares to 0, so a vector that is not zero can appear to have no length.
    for (const float wild : {NAN, INFINITY, 3e38f, -3e38f, 1e19f, 1e-40f}) {
        SCOPED_TRACE(wild);
        const Vec3 v(wild);
        // Repeated so that whatever one step stored is read by the next.
        for (int frame = 0; frame < 3; ++frame) {
            // Filled by position: a change to the order of MovementStep's fields changes what is
            // fed in here. Only the delta time is an ordinary number.
            movement.UpdateController({v, v, v, v, false, true, true, false, kStep});
            movement.AddForce(v);
            movement.Jump(wild);
        }
        EXPECT_TRUE(engine::IsFinite(body.position()) && engine::IsFinite(body.forward()));
        // Nothing is reset between the values, so the motor has to recover by itself and stand on
        // the floor again.
        Run({}, 240);
        EXPECT_TRUE(motor.isGrounded());
    }
}

// Measures how well snapshot and steps together reproduce a run. A deviation of 0 is demanded
// where the snapshot holds all that matters, and a bound elsewhere.
class ReplayTest : public MotionTest {
protected:
    static constexpr int kStepsInFlight = 12;

    // Live run and replay share this order: a dash starts after its step and so first shows in the
    // following one.
    void Execute(const MovementStep& step, bool dashes) {
        movement.UpdateController(step);
        if (dashes) motor.StartDash();
    }

    /// Wanders inside a fence. Every few frames it restores an earlier snapshot and replays within one frame, as a
    /// client does after a result; answers the furthest that a replay ended from the original.
    float LargestDeviation(int frames) {
        // Two pairs of walls with closed corners, their inner faces at 4.5 on each side.
        for (const float side : {-5.0f, 5.0f}) {
            AddBlock({side, 5, 0}, {1, 10, 11});
            AddBlock({0, 5, side}, {11, 10, 1});
        }
        // The fixed seed makes the same walk every time, so the exact limits below can be relied
        // on.
        engine::Random random(5);
        std::vector<std::tuple<MovementStep, bool, CharacterMovementSnapshot>> history;
        MovementStep step{.deltaTime = kStep};
        float largest = 0;
        for (int frame = 0; frame < frames; ++frame) {
            // The direction stays in step until the next change 40 frames on, whereas the force is
            // cleared in every frame that does not draw one.
            if (frame % 40 == 0) step.movementDirection = engine::Normalized(engine::Flattened(random.OnUnitSphere()));
            step.inputForce = frame % 70 == 0 ? engine::Flattened(random.OnUnitSphere()) * 12.0f : Vec3();
            const bool dashes = frame % 130 == 0;
            Execute(step, dashes);
            const CharacterMovementSnapshot live = movement.GetState();
            history.emplace_back(step, dashes, live);

            if (frame >= kStepsInFlight && frame % 5 == 0) {
                // This snapshot was taken after its own step, so exactly the last 12 steps lead
                // from it to the present. At frame 15, the first replay, entry 3 is restored and 4
                // to 15 are repeated.
                movement.SetState(std::get<2>(history[frame - kStepsInFlight]));
                for (const auto& [again, dashesAgain, result] : std::span(history).last(kStepsInFlight)) {
                    Execute(again, dashesAgain);
                }
                largest = std::max(largest, engine::Distance(body.position(), live.position));
                // Goes back to the original run, so that the error of one replay does not carry
                // over into the next.
                movement.SetState(live);
            }
            world.Step();
        }
        return largest;
    }
};

TEST_F(ReplayTest, IsExactOnLevelGroundAndAlongWalls) {
    AddBlock({2, 2, 1}, {1, 4, 3}).setRotation(engine::AngleAxis(30, kUp));
    EXPECT_EQ(LargestDeviation(600), 0.0f);
}

TEST_F(ReplayTest, StaysCloseOnSlopes) {
    AddBlock<engine::RampCollider>({0, 1.5f, 2}, {10, 3, 6}, "Ground");
    EXPECT_LT(LargestDeviation(600), 0.05f);
}

TEST_F(ReplayTest, IsExactOverSteps) {
    // The blocks rest on the floor and are twice their y in height, 0.4 to 0.9: low enough to hop
    // onto, too high to walk up.
    for (const Vec3& at : {Vec3(2, 0.2f, 1), Vec3(-2, 0.3f, -2), Vec3(1, 0.45f, -3), Vec3(-3, 0.25f, 3)}) {
        AddBlock(at, {1.5f, at.y * 2, 1.5f});
    }
    int hops = 0;
    motor.JumpedEvent.Add([&] { ++hops; });
    EXPECT_EQ(LargestDeviation(1800), 0.0f);
    // Shows that the exact result did include hops. The count takes in those repeated during
    // replays.
    EXPECT_GT(hops, 0);
}

TEST_F(ReplayTest, StaysCloseOffALedge) {
    AddBlock({0, 0.75f, 0}, {4, 1.5f, 4});
    // Starts on top of the platform, whose surface is at 1.5. That is too high to hop back onto,
    // so the edge is mostly met early in the run.
    Settle({0, 1.6f, 0});
    int leaps = 0;
    motor.JumpedEvent.Add([&] { ++leaps; });
    EXPECT_LT(LargestDeviation(1800), 1e-4f);
    EXPECT_GT(leaps, 0);
}

/// A snapshot carries no ground probe, and a replay keeps the ground flags that it was restored with for all of its
/// steps. Where a body runs on and off a slope, then, the slope snap of a replay need not be that of the first run.
TEST_F(ReplayTest, StraysMostOffTheSideOfASlope) {
    AddBlock<engine::RampCollider>({0, 0.75f, 1.5f}, {3, 1.5f, 3}, "Ground");
    const float deviation = LargestDeviation(1800);
    // Kept in the test report, so that a drift can be seen long before it reaches the limit.
    RecordProperty("largestDeviation", fmt::format("{:.3f}", deviation));
    EXPECT_LT(deviation, 0.25f);
}

}  // namespace
}  // namespace kestrelfall
