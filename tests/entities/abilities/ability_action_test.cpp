/*
 * Plays small scripted fights with the arena's test fighters and checks what their abilities cost,
 * hit, lock and report. Buttons go in through Tap, Press and Drag, the world steps, and the
 * outcome is read from hp, mp, position and the events that Equip records as started, cancelled
 * and ended. Heard empties that record, so a test with several rounds reads one round at a time.
 * Projectile tests keep a second record, the shots collected by the validator that Arm installs.
 * Time runs at sixty frames a second, and a tap uses up two of them.
 */
#include "entities/abilities/ability_action_life_cycle_events.h"
#include "entities/abilities/ability_action_projectile.h"
#include "entities/abilities/ability_action_trigger_skill.h"
#include "entities/arena.h"
#include "entities/combat/projectile_weapon.h"
#include "entities/core/status_effect_controller.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/character_motor.h"
#include "entities/motion/character_movement_controller.h"
#include "entities/presentation/entity_animation_controller.h"
#include "support/allocations.h"

namespace kestrelfall {
namespace {

using engine::Vec3;
using support::IsNear;
using support::IsWithin;
using testing::ElementsAre;
using testing::IsEmpty;

struct KitCase {
    const char* name;
    float cost;
    float damage;
    StatusEffectType effect = StatusEffectType::Undefined;
};

using AbilityKitTest = ArenaTable<KitCase>;

TEST_P(AbilityKitTest, ATapCostsHitsAndEnds) {
    const auto& [name, cost, damage, effect] = GetParam();
    // The dummy stands to the right while the fighter faces +Z, so a hit also shows that the
    // ability turned to its target by itself.
    GameEntity& target = AddDummy({1.8f, 0, 0});
    GameCharacter& fighter = AddFighter({name});
    Tap(fighter);
    EXPECT_TRUE(AbilityOf(fighter).isStarted());
    world.Run(0.8f);

    EXPECT_FALSE(AbilityOf(fighter).isStarted());
    EXPECT_EQ(fighter.mp(), 100.0f - cost);
    EXPECT_EQ(target.hp(), 100.0f - damage);
    EXPECT_EQ(fighter.hp(), 100.0f);
    EXPECT_EQ(target.statusEffectController->HasEffect(effect), effect != StatusEffectType::Undefined);
    // A zero vector means that no look direction is locked any more.
    EXPECT_EQ(AbilityOf(fighter).movementController->lockedLookDirection(), Vec3());
}

INSTANTIATE_TEST_SUITE_P(, AbilityKitTest,
                         testing::Values(KitCase{"Shot", 10, 10}, KitCase{"Shell", 0, 30, StatusEffectType::Stun},
                                         KitCase{"Beam", 0, 15}, KitCase{"Combo", 10, 10},
                                         KitCase{"Slam", 10, 20, StatusEffectType::Slow}),
                         kCaseName);

class AbilityActionTest : public ArenaTest {
protected:
    /// Equips a fighter, and watches the ability in its first slot through the relay that data uses.
    GameCharacter& Equip(std::initializer_list<const char*> abilities) {
        // Only slot 0 is watched, so tests may use other slots without adding to what Heard
        // returns.
        GameCharacter& fighter = AddFighter(abilities);
        auto& relay = world.Add<AbilityActionLifeCycleEvents>([&](auto& r) { r.abilityAction = AbilityOf(fighter); });
        Watch(relay.actionStartedEvent, "started");
        Watch(relay.actionCancelledEvent, "cancelled");
        Watch(relay.actionEndedEvent, "ended");
        return fighter;
    }

    // The press itself goes in with whatever aim the pad already has, then each aim is held for
    // one frame. Release clears the aim before its step, so the last entry is the last direction
    // seen while the button is down.
    void Drag(GameCharacter& fighter, std::initializer_list<Vec3> aims) {
        Press(fighter);
        for (const Vec3& aim : aims) {
            PadOf(fighter).aim = aim;
            world.Step();
        }
        Release(fighter);
    }
};

TEST_F(AbilityActionTest, MpAndChargeAreJudgedAsTheyStoodAtTheInput) {
    GameCharacter& fighter = Equip({"Slam", "Blink"});
    AbilityAction& slam = AbilityOf(fighter);
    Watch(slam.ActionTryExecuteEvent, "tried");
    fighter.setMp(60.0f);
    EXPECT_EQ(slam.remainingExecutionCount(), 2);
    // The fighter still has 60 mp, enough for two slams, so the refusal can only come from the 25
    // mp recorded in the execution info. The try is announced even though it fails.
    slam.SetExecutionInfo({.executionMp = 25.0f});
    EXPECT_FALSE(slam.TryExecute());
    EXPECT_THAT(Heard(), ElementsAre("tried"));

    AbilityAction& ultimate = AbilityOf(fighter, 1);
    fighter.setUltimateCharge(50.0f);
    EXPECT_EQ(ultimate.ultimateChargeRatio(), 0.5f);
    Tap(fighter, 1);
    EXPECT_FALSE(ultimate.isStarted());
    // The charge is still at 50 of 100. The recorded flag alone lets the ultimate run, and running
    // it empties the charge.
    ultimate.SetExecutionInfo({.isUltimateChargeCompletedOnExecution = true});
    EXPECT_TRUE(ultimate.TryExecute());
    EXPECT_EQ(fighter.ultimateCharge(), 0.0f);
}

TEST_F(AbilityActionTest, EveryWayOfEndingReleasesEveryLock) {
    GameCharacter& fighter = Equip({"Slam"});
    // Adds up five booleans, three of them negated, so 5 means that every lock is held and 0 that
    // none is.
    const auto locks = [&] {
        return !fighter.movementController->canControl + !fighter.movementController->canRotate +
               !fighter.actionController->canControl + fighter.isInvulnerable + fighter.disableUltimateCharge;
    };
    const struct {
        const char* what;
        std::function<void()> end;
        bool isCancelled;
    } cases[] = {
        {"runs out", [] {}, false},
        {"stunned", [&] { fighter.statusEffectController->Add(StatusEffectType::Stun, match.MatchTime(), 0.1f); },
         true},
        {"animation replaced in time", [&] { fighter.animationController->ChangeState(0); }, true},
        {"killed", [&] { fighter.Kill(); }, true},
    };
    // The cases share one fighter, so each has to leave it able to act again. The kill comes last
    // because nothing here respawns the fighter.
    for (const auto& [what, end, isCancelled] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(AbilityOf(fighter).TryExecute());
        EXPECT_EQ(locks(), 5);
        EXPECT_FALSE(AbilityOf(fighter).TryExecute());
        end();
        // Long enough for an undisturbed slam to run out, and for the 0.1 second stun to be over
        // before the locks are counted.
        world.Run(0.6f);
        EXPECT_EQ(locks(), 0);
        using Events = std::vector<std::string>;
        EXPECT_EQ(Heard(), (isCancelled ? Events{"started", "cancelled", "ended"} : Events{"started", "ended"}));
    }
}

TEST_F(AbilityActionTest, AKeyframesMovementLockGoesWithTheAction) {
    GameCharacter& fighter = Equip({"Combo"});
    Tap(fighter);
    // Stands in for a keyframe that sets the lock. No call ever takes it back, so only the end of
    // the action can release it.
    AbilityOf(fighter).ToggleMovementLock(true);
    EXPECT_FALSE(fighter.movementController->canControl);
    world.Run(0.6f);
    EXPECT_TRUE(fighter.movementController->canControl);
}

TEST_F(AbilityActionTest, AToggleChangesStatsUntilPressedAgainDrainedOrDisplaced) {
    GameCharacter& fighter = Equip({"Rage", nullptr, "Dash"});
    // Each ending leaves the toggle off for the next round: the same button again, the dash in
    // slot 2, or running dry. Rage burns about 20 mp a second, so 5 mp last 0.25 seconds, just
    // less than the 0.3 given.
    const std::function<void()> endings[] = {
        [&] { Tap(fighter); },
        [&] { Tap(fighter, 2); },
        [&] { fighter.setMp(5.0f), world.Run(0.3f); },
    };
    for (const auto& end : endings) {
        fighter.setMp(100.0f);
        Tap(fighter);
        world.Run(1.0f);
        EXPECT_NEAR(fighter.mp(), 80.0f, 1.0f);
        EXPECT_EQ(fighter.attackMultiplier(), 1.5f);
        end();
        EXPECT_EQ(fighter.attackMultiplier(), 1.0f);
        EXPECT_THAT(Heard(), ElementsAre("started", "cancelled", "ended"));
    }
}

TEST_F(AbilityActionTest, AnAimableToggleGoesOffOnlyWithALaterPlainTap) {
    GameCharacter& fighter = Equip({"Rage"});
    AbilityOf(fighter).isAimable = true;
    Tap(fighter);
    // The drag presses and releases the same button as a tap does. Only the aim held in between
    // keeps it from switching the toggle off.
    Drag(fighter, {engine::kRight});
    EXPECT_TRUE(AbilityOf(fighter).isStarted());
    Tap(fighter);
    EXPECT_FALSE(AbilityOf(fighter).isStarted());
}

TEST_F(AbilityActionTest, ADashLastsWhileHeldUpToItsDefinitionsDuration) {
    GameCharacter& fighter = Equip({"Dash"});
    const CharacterMotor& motor = *fighter.node().Get<CharacterMotor>();
    Tap(fighter);
    // Letting go after one frame cancels the dash. The held dash further down runs out by itself
    // and so reports no cancel.
    EXPECT_FALSE(motor.isDashing());
    EXPECT_THAT(Heard(), ElementsAre("started", "cancelled", "ended"));

    Press(fighter);
    // The two checks bracket the duration: still dashing after about 0.4 seconds, over after about
    // 0.6 although the button is never released.
    world.Run(0.4f);
    EXPECT_TRUE(motor.isDashing());
    world.Run(0.2f);
    EXPECT_THAT(Heard(), ElementsAre("started", "ended"));
    EXPECT_EQ(fighter.mp(), 60.0f);
}

TEST_F(AbilityActionTest, AJumpNeedsMpButPaysNoneAndNeverStarts) {
    GameCharacter& fighter = Equip({"Jump"});
    const auto peakAfterTap = [&] {
        Tap(fighter);
        float peak = 0.0f;
        // Samples the height of the feet before each step for 70 frames, a little over a second,
        // and keeps the highest.
        for (int frame = 0; frame < 70; ++frame, world.Step()) peak = std::max(peak, fighter.bottom().y);
        return peak;
    };
    EXPECT_NEAR(peakAfterTap(), 2.0f, 0.2f);
    EXPECT_EQ(fighter.mp(), 100.0f);
    // Leaves 10 mp, too little for a jump, so the feet stay near the floor. The first jump needed
    // mp as well but took none.
    fighter.SubstractMp(90.0f);
    EXPECT_LT(peakAfterTap(), 0.15f);
    EXPECT_THAT(Heard(), IsEmpty());
}

TEST_F(AbilityActionTest, PressesDuringASwingChainOneFreeHit) {
    GameEntity& target = AddDummy({-1.5f, 0, 0});
    GameCharacter& fighter = Equip({"Combo"});
    // Three taps, each starting four frames after the last, all fall within the first swing. They
    // add one follow-up hit, not two: 10 plus 25 damage, with 10 mp paid once for the whole chain.
    for (int press = 0; press < 3; ++press, world.Step(2)) Tap(fighter);
    world.Run(1.5f);
    EXPECT_EQ(target.hp(), 100.0f - 10.0f - 25.0f);
    EXPECT_EQ(fighter.mp(), 90.0f);
    EXPECT_THAT(Heard(), ElementsAre("started", "ended"));
}

// Without a target the blink covers 8. A target at 12 draws it on to 10, two short of the target,
// and one at 1 pushes it back to -1 by the same rule. A wall on the way cuts either short: with
// the wall at 7 it ends at 5, and with one at -1.6 behind the fighter it ends at -0.2.
struct BlinkCase {
    const char* name;
    std::optional<float> target;  // All along Z.
    std::optional<float> wall;
    float arrival;
};

using BlinkTest = ArenaTable<BlinkCase>;

TEST_P(BlinkTest, ArrivesShortOfWhatIsInTheWay) {
    const BlinkCase& blink = GetParam();
    if (blink.target) AddDummy({0, 0, *blink.target});
    if (blink.wall) Place("Arena/Wall", {0, 0, *blink.wall});
    GameCharacter& fighter = AddFighter({"Blink"});
    Tap(fighter);
    // Looked at in the frame of the blink, before the motor can push it out of a wall.
    ASSERT_TRUE(world.RunUntil([&] { return std::abs(fighter.bottom().z) > 0.05f; }));
    EXPECT_THAT(fighter.bottom(), IsWithin(Vec3(0, 0, blink.arrival), 0.1f));
}

INSTANTIATE_TEST_SUITE_P(, BlinkTest,
                         testing::Values(BlinkCase{"Ahead", {}, {}, 8}, BlinkCase{"ToTarget", 12, {}, 10},
                                         BlinkCase{"ToWall", 12, 7, 5}, BlinkCase{"Backwards", 1, {}, -1},
                                         BlinkCase{"BackwardsToWall", 1, -1.6f, -0.2f}),
                         kCaseName);

TEST_F(AbilityActionTest, AHandAimedBlinkGoesWhereAimedThoughATargetIsNear) {
    AddDummy({4, 0, 2});
    GameCharacter& fighter = Equip({"Blink"});
    auto& blink = static_cast<AbilityAction_TriggerSkill_Blink&>(AbilityOf(fighter));
    // Turning to the target is switched on deliberately, so that the hand aim has something to
    // override. The dummy stands to the right and the aim points left.
    blink.isAimable = blink.lookAtTargetWhenTrigger = blink.disableRotationWhenStarted = true;
    Drag(fighter, {-engine::kRight, -engine::kRight});
    ASSERT_TRUE(world.RunUntil([&] { return std::abs(fighter.bottom().x) > 0.05f; }));
    EXPECT_THAT(fighter.bottom(), IsWithin(Vec3(-8, 0, 0), 0.1f));
    EXPECT_THAT(fighter.node().forward(), IsNear(-engine::kRight));
}

class ProjectileAbilityTest : public AbilityActionTest {
protected:
    /// Equips a gun, and notes its shots as the network would see them.
    GameCharacter& Arm(const char* ability) {
        GameCharacter& fighter = Equip({ability});
        // The validator sees each shot as it is fired, stores a copy and returns true to let it go
        // ahead. The cast is unchecked, so the ability named must be a projectile one.
        static_cast<AbilityAction_Projectile&>(AbilityOf(fighter)).projectileWeapon->preFireValidator =
            [this](const Shot& shot) { return shots.push_back(shot), true; };
        return fighter;
    }

    // With no shots the index wraps around to a huge value and at() throws, so the test fails
    // instead of reading past the end.
    Vec3 lastDirection() const { return shots.at(shots.size() - 1).rotation * engine::kForward; }

    std::vector<Shot> shots;
};

TEST_F(ProjectileAbilityTest, KeepsTheFireInterval) {
    GameCharacter& fighter = Arm("Shot");
    // The presses fall on frames 0, 14 and 22. The second comes too early and is refused without
    // costing mp, so the two shots lie 22 frames apart and 20 mp are gone.
    for (const float pause : {0.2f, 0.1f, 0.0f}) {
        Tap(fighter);
        world.Run(pause);
    }
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[1].fireFrame - shots[0].fireFrame, 22);
    EXPECT_EQ(fighter.mp(), 80.0f);
}

TEST_F(ProjectileAbilityTest, AKeyframeShotIsDatedFromItsInputAndDiesWithTheAction) {
    GameCharacter& fighter = Arm("Shell");
    auto& shell = static_cast<AbilityAction_Projectile&>(AbilityOf(fighter));
    shell.disableActionWhenStarted = false;  // So that later steps keep renewing the execution info.
    // Six frames are 0.1 seconds. The shot leaves later, at a keyframe, yet its frame and time
    // must still lie that far behind the clock.
    PadOf(fighter).inputDelay = 6;
    Tap(fighter);
    ASSERT_TRUE(world.RunUntil([&] { return !shots.empty(); }));
    EXPECT_EQ(shots[0].fireFrame, engine::Clock::frame() - 6);
    EXPECT_NEAR(shots[0].fireTime, engine::Clock::time() - 0.1f, 1e-4f);

    shell.TriggerProjectileWeaponWithCustomId(7);
    shell.Cancel();
    // After the cancel this call must fire nothing, which is why the count stays at two.
    shell.TriggerProjectileWeapon();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[1].customFireId, 7);
}

TEST_F(ProjectileAbilityTest, AManualAimBeatsTheTargetUnlessDraggedBack) {
    AddDummy({0, 0, 6});
    GameCharacter& fighter = Arm("Shell");
    // The aim is back at zero for two frames before the release, which calls the shot off.
    Drag(fighter, {engine::kRight, {}, {}});
    // Shell fires from a keyframe some time after the input, so an empty list proves something
    // only after this wait.
    world.Run(0.6f);
    EXPECT_THAT(shots, IsEmpty());

    Drag(fighter, {engine::kRight, -engine::kRight});
    world.Run(0.3f);
    EXPECT_THAT(lastDirection(), IsWithin(-engine::kRight, 0.05f));
    EXPECT_THAT(fighter.node().forward(), IsNear(-engine::kRight));
}

TEST_F(ProjectileAbilityTest, FiresFromWhereTheWeaponWillBeAndLevelOnlyOnOneFloor) {
    GameEntity& target = AddDummy({0, 0.05f, -8});
    GameCharacter& fighter = Arm("Shot");
    Tap(fighter);
    // The target is behind, so the fighter has to turn round. The sideways offset of -0.25 is
    // where the weapon ends up after that turn, although the shot is recorded within the tap
    // itself.
    EXPECT_THAT(shots.at(0).position, IsNear(fighter.bottom() + Vec3(-0.25f, 1, 0)));
    EXPECT_NEAR(lastDirection().y, 0.0f, 1e-5f);

    // Three units up counts as another floor, so the shot now points straight at the target. The
    // small 0.05 step before was ignored and the shot stayed level. The half second lets the fire
    // interval pass.
    target.node().setPosition({0, 3, -8});
    world.Run(0.5f);
    Tap(fighter);
    EXPECT_THAT(lastDirection(), IsNear(engine::Normalized(target.node().position() - shots.at(1).position)));
}

#if !__has_feature(address_sanitizer)  // There routines are not pooled.
TEST_F(AbilityActionTest, AWarmFightAllocatesNothing) {
    GameCharacter& target = AddFighter({}, {0, 0, 1.6f}, 2);
    // The target has to survive three rounds and stay within reach, so it neither loses its hp nor
    // gets pushed away.
    target.infiniteHp = true;
    target.ignoreDamageForce = true;
    GameCharacter& fighter = AddFighter({"Shell", "Slam", "Beam", "Combo"});
    const auto fight = [&] {
        for (int slot = 0; slot < 4; ++slot) {
            fighter.setMp(100.0f);
            fighter.setUltimateCharge(100.0f);
            Tap(fighter, slot);
            world.Run(0.7f);
        }
    };
    // Two unmeasured rounds let pools and buffers grow to the size that the fight needs.
    fight();
    fight();
    int hits = 0;
    target.HurtEvent.Add(&match, [&] { ++hits; });

    // Counting starts here, after the listener has been added, so that its own allocations stay
    // out of the result.
    const support::AllocationCounter allocations;
    fight();
    EXPECT_EQ(allocations.count(), 0u);
    // Shows that the measured round really fought, since a round in which nothing happened would
    // allocate nothing either.
    EXPECT_EQ(hits, 6);
    // The listener refers to the local hit count, so it has to go before that variable does.
    target.HurtEvent.Clear();
}
#endif

}  // namespace
}  // namespace kestrelfall
