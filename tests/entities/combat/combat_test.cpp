/*
 * Drives damage from triggers, hitboxes, projectile weapons and laser beams into entities of a
 * small simulated world. The fixtures build on one another: the base adds an attacker on team 1,
 * and the derived ones add a trigger with its target or a helper that places weapons. Tests
 * arrange a scene, advance the world clock, then read hit points, pushes and the event names
 * gathered by Watch. Heard empties that list as it returns it, so an expectation covers just what
 * happened since the previous call.
 */
#include "engine/physics/collider.h"
#include "engine/scene/assets.h"
#include "entities/arena.h"
#include "entities/combat/entity_hitbox.h"
#include "entities/combat/laser.h"
#include "entities/combat/laser_renderer.h"
#include "entities/combat/projectile_weapon.h"
#include "entities/motion/character_motor.h"
#include "framework/services/object_pool.h"
#include "framework/services/prefab_spawner.h"

namespace kestrelfall {
namespace {

using engine::Collider;
using engine::Node;
using engine::Vec3;
using support::IsNear;
using support::IsWithin;
using testing::ElementsAre;
using testing::IsEmpty;

class CombatTest : public ArenaTest {
protected:
    /// An effect spawner whose spawns are heard under that name.
    PrefabSpawner& AddEffect(const char* name) {
        auto& spawner = world.Add<PrefabSpawner>([](auto& s) { s.prefab = Node::Create("Effect"); });
        Watch(spawner.spawnedEvent, name);
        return spawner;
    }

    /// Keeps the force of the entity's last hurt in `push`.
    void WatchPush(GameEntity& entity) {
        // The handler holds a pointer to the fixture and overwrites the last value, so a test has
        // to read push before the next hurt.
        entity.HurtEvent.Add([this](GameEntity&, GameEntity*, float, int, Vec3 force) { push = force; });
    }

    // Being a base class member, it exists before the members and constructor bodies of derived
    // fixtures, which take it as their attacker.
    GameEntity& owner = AddDummy({}, 1);
    Vec3 push;
};

class DamageTriggerTest : public CombatTest {
protected:
    DamageTriggerTest() {
        trigger.ownerEntity = owner;
        // With the pause after a hurt overridden and its length left at the default, hits in the
        // same instant all land. The push test relies on this when it calls HitEntity three times
        // without a step.
        trigger.stats = {.damage = 10, .damageForce = 2, .damageLevel = 1, .overrideHurtInvulnerableDuration = true};
    }

    // The null entry takes AutoRecycle out of the template; the tests use the same trigger for
    // more than five simulated seconds.
    DamageTrigger& trigger = *world.Spawn(R"({"template": "Arena/Blast", "AutoRecycle": null})").Get<DamageTrigger>();
    GameEntity& target = AddDummy({2, 0, 0});
    Collider& body = *target.node().Get<Collider>();
};

TEST_F(DamageTriggerTest, HitsWhoStaysInsideOncePerIntervalHoweverYoungTheClock) {
    // The first contact happens while the clock is still below the interval, so it must not be
    // measured against a last hit at time zero. One hit by 4.9 s leaves 90, and the second arrives
    // before 5.1 s and leaves 80.
    trigger.minHitInterval = 5.0f;
    world.Run(4.9f);
    EXPECT_EQ(target.hp(), 90.0f);
    world.Run(0.2f);
    EXPECT_EQ(target.hp(), 80.0f);

    // Switching the node off and on forgets the running interval, so the very next step hits again
    // instead of five seconds later.
    trigger.node().SetActive(false);
    trigger.node().SetActive(true);
    world.Step();
    EXPECT_EQ(target.hp(), 70.0f);
    EXPECT_EQ(owner.hp(), 100.0f);
}

TEST_F(DamageTriggerTest, AContactThatTheValidatorRefusesStillStartsTheInterval) {
    bool isValid = false;
    trigger.targetValidator = [&](Collider&) { return isValid; };
    trigger.minHitInterval = 0.5f;
    world.Step();
    // The refused contact of the first step has already started the 0.5 s interval. The target is
    // therefore still unhurt about 0.4 s later, although the validator now accepts it, and is hit
    // before 0.6 s.
    isValid = true;
    world.Run(0.4f);
    EXPECT_EQ(target.hp(), 100.0f);
    world.Run(0.2f);
    EXPECT_EQ(target.hp(), 90.0f);
}

TEST_F(DamageTriggerTest, EachRefusalEndsTheContactAtItsOwnStage) {
    trigger.damageEffectSpawner = AddEffect("effect");
    Watch(trigger.EntityHitEvent, "entity");
    Watch(trigger.TriggerHitEvent, "contact");
    // Without an interval, the repeated calls on the same body below are judged by the changed
    // setting alone.
    trigger.minHitInterval = 0.0f;
    // The rows cut the chain of events shorter step by step. A target on the owner's team takes no
    // damage but is still heard as effect, entity and contact; then the effect goes, then the
    // entity event when no layer is damageable, and from the validator on nothing is heard.
    const struct {
        std::function<void()> change;  // Each comes on top of those before.
        std::vector<std::string> heard;
    } cases[] = {
        {[&] { target.teamId = 1; }, {"effect", "entity", "contact"}},
        {[&] { trigger.spawnEffectOnlyWhenDamageApplied = true; }, {"entity", "contact"}},
        {[&] { target.teamId = 2, trigger.damageableObjectsLayers = {}; }, {"contact"}},
        {[&] { trigger.targetValidator = [](Collider&) { return false; }; }, {}},
        {[&] { trigger.targetValidator = {}, trigger.ignoreCollisions = true; }, {}},
        {[&] { trigger.ignoreCollisions = false, trigger.ignoreTriggerCollider = true, body.setIsTrigger(true); }, {}},
    };
    for (const auto& [change, heard] : cases) {
        change();
        // The result tells whether damage was dealt, not whether there was contact: it is false
        // even in the first row, where all three events fire.
        EXPECT_FALSE(trigger.TriggerHit(body));
        EXPECT_EQ(Heard(), heard);
    }
}

TEST_F(DamageTriggerTest, PushesAwayOrForwardAndOnlyOnTheLevel) {
    WatchPush(target);
    trigger.HitEntity(target);
    EXPECT_THAT(push, IsNear(Vec3(2, 0, 0)));
    // Straight above the trigger there is no level direction left, so the push must be a zero
    // vector and not the result of normalising nothing.
    target.node().setPosition({0, 2, 0});
    trigger.HitEntity(target);
    EXPECT_THAT(push, IsNear(Vec3()));
    trigger.forceDirectionFollowForward = true;
    trigger.HitEntity(target);
    EXPECT_THAT(push, IsNear(Vec3(0, 0, 2)));
}

TEST_F(CombatTest, AHitboxHitsOncePerEntryAndABlockStillPushesByHalf) {
    GameCharacter& target = AddFighter({}, {0, 0, 1.2f}, 2);
    PadOf(target).setEnabled(false);  // So that pushes pile up and move nothing.
    // A reference, so the later checks see the force as it piles up in the motor.
    const Vec3& force = target.node().Get<CharacterMotor>()->externalForce;
    auto& binder = *world.Spawn("Arena/FighterModel").Get<EntityHitboxBinder>();
    binder.hitboxGroups.resize(1);
    binder.Initialize(&owner);
    // A second Initialize must not bind the hitbox twice; the first swing below is still heard as
    // a single hit.
    binder.Initialize(&owner);
    EntityHitbox& hitbox = *binder.hitboxes[0];
    hitbox.damageStats = {.damage = 10, .damageForce = 4, .damageLevel = 1};
    hitbox.hitEffectSpawner = AddEffect("hit");
    hitbox.blockEffectSpawner = AddEffect("block");
    // Hits once while the target stays inside for 0.3 s. Switching the group off and on again
    // counts as a new entry, so the next swing can hit anew.
    const auto swing = [&] {
        binder.ToggleHitboxGroups(true);
        world.Run(0.3f);
        binder.ToggleHitboxGroups(false);
        return Heard();
    };

    EXPECT_THAT(swing(), ElementsAre("hit"));
    EXPECT_THAT(force, IsNear(Vec3(0, 0, 4)));
    // A threshold raised by 1 is no longer exceeded by damage level 1, so the hit is blocked. Half
    // of the force still arrives: 4 from the first swing plus 4 / 2 gives 6.
    Boost(target, EntityStatsName::DamageThreshold, 1.0f);
    EXPECT_THAT(swing(), ElementsAre("block"));
    EXPECT_THAT(force, IsNear(Vec3(0, 0, 6)));
    target.teamId = 1;
    EXPECT_THAT(swing(), IsEmpty());
    // Of the three swings just the first cost its 10 points; the block and the hit on a teammate
    // cost none.
    EXPECT_EQ(target.hp(), 90.0f);
}

class WeaponTest : public CombatTest {
protected:
    /// At (0, 1, 0), facing +Z.
    ProjectileWeapon& AddWeapon(const char* projectile = "Arena/Bolt", const char* json = "Arena/Weapon") {
        auto& weapon = *Place(json, {0, 1, 0}).Get<ProjectileWeapon>();
        weapon.ownerEntity = owner;
        weapon.projectileSpawner->prefab = engine::assets::Load<Node>(projectile);
        return weapon;
    }

    // Takes the first shot of a volley without checking it, so use it with weapons that are sure
    // to fire a valid projectile.
    static Projectile& Fire(ProjectileWeapon& weapon) { return *weapon.TryFire(0, 0.0f).value()[0]; }

    // Three firing points whose order gives the indices 0, 1 and 2. The right one is turned by 90
    // degrees and so shoots along +X while the others shoot along +Z.
    static constexpr const char* kFan = R"({"template": "Arena/Weapon",
        "CurvedProjectileWeapon": {"$replaces": "ProjectileWeapon", "firingPoints": ["Left", "Muzzle", "Right"]},
        "children": {"Left": {"position": [-1, 0, 0]}, "Right": {"position": [1, 0, 0], "rotation": [0, 90, 0]}}})";
};

TEST_F(WeaponTest, AShotPassesAlliesAndEndsAtAnEnemyAWallOrItsAge) {
    ProjectileWeapon& weapon = AddWeapon();
    GameEntity& ally = AddDummy({0, 0, 3}, 1);
    GameEntity& enemy = AddDummy({0, 0, 6});
    // Returns the z at which the shot ended. The position is read after the bolt is destroyed,
    // which works because the bolt goes back to a pool.
    const auto flight = [&] {
        Projectile& bolt = Fire(weapon);
        EXPECT_TRUE(world.RunUntil([&] { return bolt.isDestroyed(); }));
        return bolt.node().position().z;
    };
    EXPECT_NEAR(flight(), 5.5f, 0.4f);
    // The enemy now stands behind the wall, so the second shot must end at 10 and leave the enemy
    // at the 90 points of the first.
    enemy.node().setPosition({0, 0, 12});
    Node& wall = Place("Arena/Wall", {0, 0, 10});
    EXPECT_NEAR(flight(), 10.0f, 0.4f);
    EXPECT_EQ(std::pair(ally.hp(), enemy.hp()), std::pair(100.0f, 90.0f));

    wall.SetActive(false);
    enemy.Kill();
    EXPECT_NEAR(flight(), 0.5f + weapon.CalculateFiringRange(), 0.4f);
    EXPECT_THAT(weapon.createdProjectiles(), IsEmpty());
    // Three flights one after another leave a single pooled object, so a finished bolt served the
    // next shot.
    EXPECT_EQ(ObjectPool::CountAllPooled(), 1);

    Projectile& bolt = Fire(weapon);
    // Steps the engine directly with one long frame; the age of the bolt grows by the capped delta
    // time.
    world.engine().Step(0.1f);
    EXPECT_EQ(bolt.elapsedTime, GameTime::MaxDeltaTime);
}

TEST_F(WeaponTest, AVetoLeavesNoTraceAndAReplayUsesTheRecordedPose) {
    ProjectileWeapon& weapon = AddWeapon("Arena/Bolt", kFan);
    weapon.fireEffectSpawners = {AddEffect("left"), AddEffect("middle")};
    weapon.preFireValidator = [](const Shot&) { return false; };
    EXPECT_FALSE(weapon.TryFire(9, 9.0f));
    EXPECT_EQ(weapon.lastFireFrame(), 0);

    // The validator set above still refuses, yet the replay fires, as StartFire does not ask it.
    // Index 1 leaves out the middle point. Turned by 90 degrees, the left point lies at (10, 1, 1)
    // and its shot covers 10 units along +X in half a second, giving (20, 1, 1).
    const auto volley = weapon.StartFire({{10, 1, 0}, engine::FromEuler(0, 90, 0), 5, 0.5f}, std::array{1});
    ASSERT_EQ(volley.size(), 2u);
    EXPECT_THAT(volley[0]->GetPositionAtTime(0.5f), IsNear(Vec3(20, 1, 1)));
    EXPECT_THAT(volley[1]->GetPositionAtTime(0.5f), IsNear(Vec3(10, 1, -11)));
    EXPECT_EQ(weapon.lastFireTime(), 0.5f);
    // The middle effect is skipped together with its shot, the right point has no spawner, and the
    // vetoed attempt before added nothing.
    EXPECT_THAT(Heard(), ElementsAre("left"));
}

TEST_F(WeaponTest, CurvesAreChosenByFrameOrByFiringPoint) {
    world.AddFile("resources/Arrow.json", R"({"template": "Arena/Bolt",
        "CurvedProjectile": {"$replaces": "Projectile", "horizonatalCurves": [0, [[0, 0], [1, 4]], -3]}})");
    auto& weapon = static_cast<CurvedProjectileWeapon&>(AddWeapon("Arrow", kFan));
    // Frame 100 with three curves picks index 100 % 3 = 1, which rises from 0 to 4 in a second. At
    // 0.5 s it moves the left shot sideways by 2 from x = -1.
    EXPECT_THAT(weapon.TryFire(100, 0.0f).value()[0]->GetPositionAtTime(0.5f), IsNear(Vec3(-1 + 2, 1, 10)));
    weapon.curveSelectionMethod = CurveSelectionMethod::FiringPointIndex;
    // The right point uses curve 2, a constant -3. Its shot flies along +X from (1, 1, 0), so its
    // own right is -Z and the offset becomes +3 in z.
    EXPECT_THAT(weapon.TryFire(100, 0.0f).value()[2]->GetPositionAtTime(0.5f), IsNear(Vec3(11, 1, 3)));
}

TEST_F(WeaponTest, TheOwnersDeathClearsOnlyItsOwnShotsEvenFromAnInactiveWeapon) {
    ProjectileWeapon& mine = AddWeapon();
    ProjectileWeapon& other = AddWeapon();
    mine.clearProjectilesWhenOwnerDestroyed = true;
    world.Step();
    // The killed bolt returns to the pool and the other weapon takes it over. The first weapon
    // must have forgotten it by then, or the owner's death would destroy a shot that is no longer
    // its own.
    Fire(mine).Kill();
    Projectile& reused = Fire(other);
    Projectile& own = Fire(mine);
    mine.node().SetActive(false);
    // On an inactive weapon this call leaves the shots alone, whereas the owner's death still
    // clears them.
    mine.DestroyAllCreatedProjectiles();
    EXPECT_FALSE(own.isDestroyed());
    owner.Kill();
    EXPECT_TRUE(own.isDestroyed());
    EXPECT_FALSE(reused.isDestroyed());
}

TEST_F(WeaponTest, AWeaponWithoutItsPartsFiresNothing) {
    for (const char* projectile : {"Nowhere", "Arena/Wall"}) {
        ProjectileWeapon& weapon = AddWeapon(projectile);
        // The volley itself exists, but its entry is null when the prefab is absent or holds no
        // projectile.
        EXPECT_FALSE(weapon.TryFire(0, 0.0f).value()[0]);
        EXPECT_EQ(weapon.CalculateFiringRange(), 0.0f);
    }
    // This bare weapon was given no firing points; the centre must still be a finite position.
    EXPECT_TRUE(engine::IsFinite(world.Add<ProjectileWeapon>().GetFiringPointsCenter()));
}

using LaserTest = WeaponTest;

TEST_F(LaserTest, StopsAtTheFirstEnemyOrPiercesToTheWall) {
    GameEntity& ally = AddDummy({0, 0, 2}, 1);
    GameEntity& near = AddDummy({0, 0, 5});
    GameEntity& far = AddDummy({0, 0, 8});
    GameEntity& covered = AddDummy({0, 0, 12});
    Place("Arena/Wall", {0, 0, 10});
    const auto hp = [&] { return std::array{ally.hp(), near.hp(), far.hp(), covered.hp()}; };

    // Firing alone already casts the beam: the near enemy has lost 5 points before any step.
    Laser& laser = *Fire(AddWeapon("Arena/Beam")).node().Get<Laser>();
    EXPECT_THAT(hp(), ElementsAre(100, 95, 100, 100));
    EXPECT_THAT(laser.endPosition(), IsWithin(Vec3(0, 1, 4.4f), 0.01f));

    laser.blockLaserOnHitEntity = false;
    world.Run(0.15f);
    EXPECT_THAT(laser.laserRenderer->lineEnd->position(), IsWithin(Vec3(0, 1, 9.8f), 0.01f));
    // The beam now reaches the wall, but the next round of damage is not due yet, so the far enemy
    // is still whole. A second later both have taken two more hits of 5, and the one behind the
    // wall none.
    EXPECT_THAT(hp(), ElementsAre(100, 95, 100, 100));
    world.Run(1.0f);
    EXPECT_THAT(hp(), ElementsAre(100, 85, 90, 100));
    EXPECT_FALSE(laser.isInitialized());
}

TEST_F(LaserTest, PushesOutOfTheBeamFromItsFirstCastOn) {
    GameEntity& target = AddDummy();
    WatchPush(target);
    ProjectileWeapon& weapon = AddWeapon("Arena/Beam");
    // Left of the beam the push goes left. Exactly on its axis there is no side to choose, so the
    // push falls back to the beam's forward direction.
    for (const auto& [offset, expected] : {std::pair(-0.3f, -engine::kRight), std::pair(0.0f, engine::kForward)}) {
        target.node().setPosition({offset, 0, 5});
        Fire(weapon).Kill();
        EXPECT_THAT(push, IsNear(expected));
    }
}

TEST_F(LaserTest, ABeamThatDiesOfItsFirstHitIsNotKeptAsLive) {
    AddDummy({0, 0, 5});
    world.AddFile("resources/Flash.json", R"({"template": "Arena/Beam",
        "LaserProjectile": {"destroyOnHitObjectLayers": "all"}})");
    ProjectileWeapon& weapon = AddWeapon("Flash");
    // The first cast runs inside TryFire, so the beam is already dead when the volley is returned,
    // and the weapon must not list it among its live shots.
    EXPECT_TRUE(Fire(weapon).isDestroyed());
    EXPECT_THAT(weapon.createdProjectiles(), IsEmpty());
}

TEST_F(LaserTest, AStandingBeamIsHarmlessUntilLiveAndRestsUnseen) {
    GameEntity& target = AddDummy({0, 0, 5});
    Laser& laser = *Place(R"({"template": "Arena/Beam", "LaserProjectile": null})", {0, 1, -3}).Get<Laser>();
    world.Run(0.5f);
    EXPECT_EQ(target.hp(), 100.0f);
    EXPECT_FALSE(laser.laserRenderer->node().activeSelf());

    Laser& trap = *Place(R"({"template": "Arena/Beam", "LaserProjectile": null,
        "Laser": {"initializeOnStart": true, "alwaysUpdate": false}})",
                         {0, 1, -3})
                       .Get<Laser>();
    // Set before the world runs, so that the beam already has its owner when it starts.
    trap.ownerEntity = owner;
    world.Run(0.5f);
    EXPECT_EQ(target.hp(), 95.0f);
}

}  // namespace
}  // namespace kestrelfall
