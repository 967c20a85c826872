/*
 * Follows a control step from its source, be it a key, a stick, a bot or a posted force, through
 * the player controller into the movement and action controllers. Some tests press devices and let
 * world frames do the rest; others hand a step straight to one controller. Actions that write down
 * their button calls show what arrived, and the motor's velocity and external force show what was
 * carried out. The runner is spawned without control, so the fixture has to switch it on.
 */
#include "content/resources/entity_definition.h"
#include "controls/game_input.h"
#include "controls/game_input_extension.h"
#include "controls/player_input_controller.h"
#include "engine/core/registry.h"
#include "engine/input/devices.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/assets.h"
#include "entities/abilities/ability_action.h"
#include "entities/motion/bot_input_source.h"
#include "entities/motion/entity_targeting_controller.h"
#include "entities/motion/motion_test.h"
#include "support/allocations.h"

namespace kestrelfall {
namespace {

using enum GameInputButtonState;
using engine::kForward;
using engine::kRight;
using engine::Vec3;
using support::IsNear;

/// Notes what its button does. Once executed it runs until it is cancelled.
struct ListeningAction : AbilityAction {
    // One letter for each call, in order: d for down, h for held, u for up.
    std::string heard;

    void OnActionButtonDown() override { heard += "d"; }
    void OnActionButtonPressed() override { heard += "h"; }
    void OnActionButtonUp() override { heard += "u"; }
    void Execute() override { SetActionAsStarted(true); }
    bool CheckIsExecuting() const override { return true; }
};

struct LeftwardBot : engine::Component, BotInputSource {
    // Full deflection to the left, which differs from what the held W key gives, so the source of
    // a movement can be told.
    PlayerInput GenerateInput() override { return {.movementAxis = {-1, 0}}; }
};

// The bot test names this type in JSON, which needs it to be registered.
ENGINE_TYPE(LeftwardBot, engine::Component) {}

class ControlStepTest : public MotionTest {
protected:
    ControlStepTest() {
        player.canControl = true;
        StandaloneGameInputExtension::Install();
        // The third slot is left empty and the ultimate index points at it, so the controller has
        // to cope with a null action. The lists must be filled before InitializeActions.
        actions.equippedActions = {first, second, nullptr};
        actions.debugActions = {debug};
        actions.ultimateAbilityActionIndex = 2;
        actions.InitializeActions();
    }

    void Press(GameInputButtonState one, GameInputButtonState two = Default) {
        actions.UpdateController({.aimingDirection = kRight, .buttonState_Action1 = one, .buttonState_Action2 = two});
    }

    CharacterActionController& actions = *body.Get<CharacterActionController>();
    ListeningAction& first = body.Add<ListeningAction>();
    ListeningAction& second = body.Add<ListeningAction>();
    ListeningAction& debug = body.Add<ListeningAction>();
};

TEST_F(ControlStepTest, SticksAreRelativeToTheRigAndWithoutOneOnlyButtonsWork) {
    engine::devices::PressKey(engine::Key::W);
    engine::devices::PressKey(engine::Key::Space);
    world.Step(3);
    // Space was pressed before the first of three frames: one press, then two frames of holding.
    EXPECT_EQ(first.heard, "dhh");
    EXPECT_EQ(motor.velocity, Vec3());

    // Half a turn makes W run backwards. The downward tilt of 50 degrees must not shorten the
    // movement, which still reaches the full 5.5.
    world.Spawn("Camera/MainCameraRig").setRotation(engine::FromEuler(50, 180, 0));
    world.Run(1);
    EXPECT_THAT(motor.velocity, IsNear(kForward * -5.5f, 0.01f));

    // W is still held, so it is the end of the match that brings the body to rest.
    match.ChangeState(GameState::Finished);
    world.Run(1);
    EXPECT_THAT(motor.velocity, IsNear(Vec3()));
}

TEST_F(ControlStepTest, AimingPastTheDeadZoneTurnsTheBodyAndSuspendsTargeting) {
    world.Spawn("Camera/MainCameraRig");
    // Order matters here: the body turns in the second round and must still face right after the
    // stick is let go in the third.
    for (const auto& [deflection, aims] : {std::pair(0.3f, false), {1.0f, true}, {0.0f, false}}) {
        engine::devices::MoveStick(engine::Stick::RightX, deflection);
        world.Run(0.5f);
        EXPECT_EQ(player.isAiming(), aims);
        EXPECT_EQ(body.Get<EntityTargetingController>()->enabled(), !aims);
    }
    EXPECT_THAT(body.forward(), IsNear(kRight));
}

TEST_F(ControlStepTest, TheAimingDeadZoneHoldsForEachAxisAndAnAimKeepsItsLength) {
    world.Spawn("Camera/MainCameraRig");
    engine::Vec2 stick;
    GameInputAxis horizontal, vertical;
    horizontal.name = PlayerInputController::AimingAxis_Horizontal;
    // The axes read the local stick by reference, so that setting it in the loop is enough to
    // change the input of the next frame.
    horizontal.getValueRawFunction = [&] { return stick.x; };
    vertical.name = PlayerInputController::AimingAxis_Vertical;
    vertical.getValueRawFunction = [&] { return stick.y; };
    GameInput::RegisterAxis(horizontal);
    GameInput::RegisterAxis(vertical);

    const struct {
        engine::Vec2 stick;
        // At (0.3, 0.3) the stick is 0.42 from its centre, yet neither axis passes 0.35, so there
        // is no aim. Exactly 0.35 is still inside, and 0.36 arrives as 0.36, not stretched to
        // begin at 0.
        float aimLength;
    } cases[] = {{{0.3f, 0.3f}, 0}, {{0.36f, 0}, 0.36f}, {{0, -0.5f}, 0.5f}, {{0.35f, -0.35f}, 0}};
    for (const auto& [deflection, aimLength] : cases) {
        SCOPED_TRACE(testing::PrintToString(deflection));
        stick = deflection;
        world.Step();
        EXPECT_NEAR(engine::Length(player.aimingDirection()), aimLength, 1e-5f);
    }
}

TEST_F(ControlStepTest, ABotIsMadeOnceAndReplacesTheHuman) {
    world.Spawn("Camera/MainCameraRig");
    engine::devices::PressKey(engine::Key::W);
    player.ActivateAIController();
    world.Step();
    // The bot is in charge although it has nothing to give: W is held and must not get through.
    EXPECT_EQ(player.movementDirection(), Vec3()) << "a character without bot data stands still";

    world.AddFile("resources/LeftwardBot.json", R"({"LeftwardBot": {}})");
    auto& data = engine::assets::Create<BotData>();
    data.aiControllerPrefab = engine::assets::Load<engine::Node>("LeftwardBot");
    player.character->definition = engine::assets::Create<EntityDefinition>();
    player.character->definition->aiCharacterData = data;
    // The first activation found no data, so a repeated call has to make the bot now. After that
    // the same child is only switched on and off, and the held W takes over in between.
    for (const bool isBot : {true, false, true}) {
        isBot ? player.ActivateAIController() : player.DeactivateAIController();
        world.Step();
        EXPECT_THAT(player.movementDirection(), IsNear(isBot ? -kRight : kForward));
        ASSERT_EQ(body.children().size(), 1);
        EXPECT_EQ(body.children()[0].activeSelf(), isBot);
    }
}

/// Posts a force between the control step and the expiry of requests, as a keyframe does.
struct Shover : engine::Component {
    static constexpr int kFrameOrder = -1;
    int shoves = 0;

    void OnLateFrame() override {
        // The counter goes on falling below zero, which posts nothing further.
        if (shoves-- > 0) node().Get<PlayerController>()->AddInputForce(kRight);
    }
};

TEST_F(ControlStepTest, EachPostedForceActsOnceAndAnUntakenOneExpires) {
    // Without drag the forces add up undiminished, so three shoves of 1 must give exactly 3. One
    // lost or taken twice would show.
    motor.externalForceDragOnGrounded = 0;
    Shover& shover = body.Add<Shover>();
    shover.shoves = 3;
    world.Step(6);
    EXPECT_EQ(motor.externalForce, kRight * 3.0f);

    // The cancel takes away the 3 gathered so far but not the forces posted along with it, and
    // those two add up.
    player.TriggerCancelForce();
    player.AddInputForce(kForward);
    player.AddInputForce(kForward);
    world.Step(3);
    EXPECT_EQ(motor.externalForce, kForward * 2.0f);

    // With control off no step takes the posted force. It must have expired by the time a step is
    // taken by hand, or it would act long after its moment.
    player.canControl = false;
    shover.shoves = 1;
    world.Step(2);
    EXPECT_EQ(player.TakeMovementStep(kStep).inputForce, Vec3());
}

TEST_F(ControlStepTest, WithoutAuthorityForcesAreOnlyAnnouncedButAStepsOwnApply) {
    const Tally added(movement.AttemptAddForceEvent), set(movement.AttemptSetForceEvent),
        cancelled(movement.AttemptCancelForceEvent);
    movement.canUpdateForce = false;
    // The force inside a step is applied without an announcement. The three calls after it raise
    // one event each and leave the motor's force alone.
    movement.UpdateController({.inputForce = kForward, .deltaTime = kStep});
    movement.AddForce(kRight);
    movement.SetForce(kRight);
    movement.CancelForce();
    EXPECT_EQ(motor.externalForce, kForward);
    EXPECT_THAT((std::array{added.count, set.count, cancelled.count}), testing::Each(1));

    // Switching off also clears the force and velocity that were there, and a step given to a
    // disabled controller does nothing.
    movement.setEnabled(false);
    movement.UpdateController({.movementDirection = kRight, .deltaTime = kStep});
    EXPECT_EQ(motor.externalForce + motor.velocity, Vec3());
}

TEST_F(ControlStepTest, ALockedLookIsFacedAtTheEndOfTheStepEvenWithoutRotation) {
    for (const bool canRotate : {true, false}) {
        Settle({});
        // The locked direction wins over the look direction and is reached within this single
        // step, not turned towards gradually.
        movement.UpdateController({.lookDirection = kRight,
                                   .lockedLookDirection = -kRight + kForward,
                                   .canRotate = canRotate,
                                   .deltaTime = kStep});
        EXPECT_THAT(body.forward(), IsNear(engine::Normalized(-kRight + kForward)));
    }
}

TEST_F(ControlStepTest, ARigidBodysSpinSurvivesAStopButNotANewForce) {
    engine::Node& crate = world.Spawn(R"({"Rigidbody": {"useGravity": false}, "RigidbodyMovementController": {}})");
    auto& controller = *crate.Get<EntityMovementController>();
    auto& rigidbody = *crate.Get<engine::Rigidbody>();
    rigidbody.velocity = rigidbody.angularVelocity = kForward;
    controller.StopMovement();
    EXPECT_EQ(rigidbody.angularVelocity, kForward);

    // The spin goes with the new force. Forward motion was already taken by the stop, so only the
    // push to the right remains.
    controller.SetForce(kRight * 60.0f);
    world.Step(2);
    EXPECT_EQ(rigidbody.angularVelocity, Vec3());
    EXPECT_THAT(controller.velocity(), IsNear(kRight));
}

TEST_F(ControlStepTest, PressesAndReleasesCountOnceAndHoldsEveryStep) {
    // Repeated Down and Up states count once, giving d, h, h and u. The combined state and the
    // Down after it add a single d between them.
    for (const GameInputButtonState state : {Down, Down, Hold, Hold, Up, Up, Default, Down | Up, Down}) Press(state);
    EXPECT_EQ(first.heard, "dhhud");

    // Without control the release is neither reported nor remembered: the last state stays Down.
    actions.UpdateController({.buttonState_Action1 = Up, .canControl = false});
    EXPECT_EQ(first.previousInputButtonState, Down);

    second.executionType = AbilityActionExecutionType::ContinuousExecution;
    // In a repeated execution of the same step only the continuous action hears its button, so the
    // first one's log does not grow.
    actions.UpdateController({.buttonState_Action1 = Hold, .buttonState_Action2 = Hold, .isFirstExecution = false});
    actions.UpdateController({.buttonState_DebugAction1 = Down});
    EXPECT_THAT((std::array{first.heard, second.heard, debug.heard}), testing::ElementsAre("dhhud", "h", "d"));
}

TEST_F(ControlStepTest, TheFirstButtonKeepsTheAimUntilItIsAtRest) {
    // In the fourth step the first button is at rest and the second takes the aim at once. In the
    // seventh the second lets go while the first is held, and nobody aims for one step before the
    // first gets it.
    const struct {
        GameInputButtonState one, two;
        int aiming;
    } steps[] = {{Down, Default, 1}, {Hold, Down, 1}, {Up, Hold, 1},      {Default, Hold, 2},
                 {Down, Hold, 2},    {Hold, Up, 2},   {Hold, Default, 0}, {Hold, Default, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(&step - steps);
        Press(step.one, step.two);
        EXPECT_EQ(first.isAimingCurrently(), step.aiming == 1);
        EXPECT_EQ(second.isAimingCurrently(), step.aiming == 2);
    }
}

TEST_F(ControlStepTest, AStartCancelsOnlyTheActionsThatAllowIt) {
    // A second call after the fixture's own: if it subscribed to the actions twice, the three
    // starts below would be counted as six.
    actions.InitializeActions();
    const Tally starts(actions.ActionStartedEvent), ends(actions.ActionEndedEvent);
    // Names the actions whose start ends this one. Its own entry must not end it as it starts,
    // while second does; debug lists nothing and runs on.
    first.cancellableActions = {first, second};
    for (ListeningAction* action : {&debug, &first, &second}) ASSERT_TRUE(action->TryExecute());
    EXPECT_FALSE(first.isStarted());
    EXPECT_TRUE(second.isStarted() && debug.isStarted());
    EXPECT_EQ(starts.count, 3);
    EXPECT_EQ(ends.count, 1);

    // Disabling the controller ends whatever is still running.
    actions.setEnabled(false);
    EXPECT_FALSE(second.isStarted() || debug.isStarted());
}

TEST_F(ControlStepTest, RunningAllocatesNothing) {
    world.Spawn("Camera/MainCameraRig");
    AddBlock({1, 1, 0}, {1, 2, 40});
    SpawnRunner({-3, 0, 5}, 2);
    engine::devices::PressKey(engine::Key::W);
    engine::devices::PressKey(engine::Key::D);
    // Lets buffers reach their working size before counting begins. The wall beside the path and
    // the runner of another team keep sliding and targeting busy meanwhile.
    world.Step(30);

    const support::AllocationCounter allocations;
    world.Step(60);
    EXPECT_EQ(allocations.count(), 0u);
    // Makes sure that the body really ran along the wall; standing still would allocate nothing
    // either.
    EXPECT_GT(body.position().z, 5);
}

}  // namespace
}  // namespace kestrelfall
