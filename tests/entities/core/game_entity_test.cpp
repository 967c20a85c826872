/*
 * Follows an entity through its life: whether a hit counts, what it costs and how it pushes, then
 * regeneration, death, respawn, initialisation and stat modifiers. The later tests cover what
 * characters add, namely MP, ultimate charge and control. Timed rules are probed from both sides,
 * with a run that stops just short of the limit and another that passes it. Boost adds to a stat,
 * so for a multiplier with base 1 a boost of 2 means threefold.
 */
#include "content/resources/entity_definition.h"
#include "entities/arena.h"
#include "entities/core/appendant_game_entity.h"
#include "entities/core/entity_stats_modification_controller.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/character_motor.h"
#include "entities/motion/entity_movement_controller.h"

namespace kestrelfall {
namespace {

using engine::Vec3;
using support::IsNear;
using testing::ElementsAre;
using testing::IsEmpty;
using enum EntityStatsName;

class GameEntityTest : public ArenaTest {};

TEST_F(GameEntityTest, RefusesHitsByEachRuleWithoutAnySideEffect) {
    // One attempt to hit. The attacker may be null, for damage that comes from no entity.
    struct Scene {
        GameEntity& target;
        GameEntity* attacker;
        Hit hit{.damage = 10.0f};
    };
    // Rows start from a fresh target and bend the rules by one arrangement. A full defence turns
    // 10 into 10 * (1 - 1) = 0, which counts as refused, while breakDefense lets the 10 through. A
    // recent hurt shields the target unless the new hit sets its own pause to zero.
    const struct {
        const char* what;
        void (*arrange)(Scene&);
        bool counts;
    } cases[] = {
        {"plain", [](Scene&) {}, true},
        {"a mirror", [](Scene& s) { s.target.ignoreApplyDamage = true; }, false},
        {"dead", [](Scene& s) { s.target.Kill(); }, false},
        {"just hurt", [](Scene& s) { s.target.Hurt(1.0f); }, false},
        {"just hurt, by a volley", [](Scene& s) { s.target.Hurt(1.0f), s.hit.hurtInvulnerableDuration = 0.0f; }, true},
        {"hurt cancelled", [](Scene& s) { s.target.Hurt(1.0f), s.target.CancelHurt(); }, true},
        {"same team", [](Scene& s) { s.target.teamId = 1; }, false},
        {"friendly fire", [](Scene& s) { s.target.teamId = 1, s.target.allowDamageFromSameTeam = true; }, true},
        {"invulnerable to no layer", [](Scene& s) { s.target.isInvulnerable = true; }, true},
        {"invulnerable, no attacker", [](Scene& s) { s.target.isInvulnerable = true, s.attacker = nullptr; }, false},
        {"invulnerable to the attacker",
         [](Scene& s) {
             // Invulnerability alone stops a hit without an attacker; to stop this attacker, the
             // mask must also contain the layer of its node.
             s.target.isInvulnerable = true;
             s.target.invulnerableObjectLayers = engine::LayerMask::Of(s.attacker->node().layer());
         },
         false},
        {"level at the threshold", [](Scene& s) { s.hit.damageLevel = 0; }, false},
        {"full defence", [](Scene& s) { Boost(s.target, DamageMultiplier, -1.0f); }, false},
        {"defence broken", [](Scene& s) { Boost(s.target, DamageMultiplier, -1.0f), s.hit.breakDefense = true; }, true},
    };
    GameEntity& attacker = AddDummy({}, 1);
    Watch(attacker.DealDamageEvent, "dealt");
    for (const auto& [what, arrange, counts] : cases) {
        SCOPED_TRACE(what);
        Scene scene{AddDummy(), &attacker};
        arrange(scene);
        // Watched only after the arrangement, so that a preparatory hurt is not counted. The hit
        // points are read here for the same reason.
        Watch(scene.target.HurtEvent, "hurt");
        const float before = scene.target.hp();
        EXPECT_EQ(scene.target.ApplyDamage(scene.attacker, scene.hit), counts);
        EXPECT_EQ(scene.target.hp(), counts ? before - 10.0f : before);
        // A hit that counts is heard twice, as the target's hurt and the attacker's dealt damage;
        // a refused one must raise neither.
        EXPECT_EQ(Heard().size(), counts ? 2u : 0u);
    }
    // After the match has finished, even a plain hit that would otherwise count is refused.
    match.ChangeState(GameState::Finished);
    EXPECT_FALSE(AddDummy().ApplyDamage(&attacker, 10.0f));
}

TEST_F(GameEntityTest, BothMultipliersApplyAndALethalHitKillsWithoutAHurt) {
    GameCharacter& attacker = AddFighter();
    GameEntity& target = AddDummy({5, 0, 0});
    // The two factors multiply: 10 * (1 + 2) * (1 - 0.5) = 15. The event reports the raw 10 next
    // to the 15 dealt.
    Boost(attacker, AttackMultiplier, 2.0f);
    Boost(target, DamageMultiplier, -0.5f);
    std::pair<float, float> reported;
    attacker.DealDamageEvent.Add([&](GameEntity&, GameEntity&, float raw, float dealt) { reported = {raw, dealt}; });
    Watch(target.HurtEvent, "hurt");
    Watch(target.DeathEvent, "death");

    target.ApplyDamage(&attacker, 10.0f);
    EXPECT_EQ(reported, std::pair(10.0f, 15.0f));
    EXPECT_EQ(target.hp(), 85.0f);
    EXPECT_TRUE(target.isHurt());

    // Lets the pause after the hurt run out; otherwise the next hit would be refused.
    world.Run(0.2f);
    EXPECT_FALSE(target.isHurt());
    // Infinite HP does not refuse the hit: it is still heard as a hurt, but the points stay at 85.
    target.infiniteHp = true;
    target.ApplyDamage(&attacker, 500.0f);
    EXPECT_EQ(target.hp(), 85.0f);

    world.Run(0.2f);
    target.infiniteHp = false;
    target.ignoreKill = true;
    target.TryKill();
    EXPECT_FALSE(target.isDestroyed());
    // The lethal hit counts as applied yet adds no hurt to the list. Together with the Kill that
    // follows, exactly one death is heard.
    EXPECT_TRUE(target.ApplyDamage(&attacker, 100.0f));
    target.Kill();
    EXPECT_THAT(Heard(), ElementsAre("hurt", "hurt", "death"));
    EXPECT_EQ(target.hp(), 0.0f);
    EXPECT_FALSE(target.isTargetable());
}

TEST_F(GameEntityTest, AHitStopsAndPushesUnlessToleranceCancelsIt) {
    // A cancellable force is dropped at level 1 but not at level 2, so the fighter's tolerance
    // lies between them. A force that cannot be cancelled pushes at level 1 too, and
    // ignoreDamageForce drops it in any case.
    const struct {
        int level;
        bool canCancelForce, ignoreDamageForce, pushes;
    } cases[] = {{1, false, false, true}, {1, true, false, false}, {2, true, false, true}, {1, false, true, false}};
    GameCharacter& target = AddFighter();
    CharacterMotor& motor = *target.node().Get<CharacterMotor>();
    for (const auto& [level, canCancelForce, ignoreDamageForce, pushes] : cases) {
        // Ends the pause left by the previous row, without which this hit would be refused.
        target.CancelHurt();
        target.ignoreDamageForce = ignoreDamageForce;
        motor.Stop();
        motor.velocity = {3, 0, 0};
        target.ApplyDamage(nullptr,
                           {.damage = 1, .force = {0, 0, 4}, .canCancelForce = canCancelForce, .damageLevel = level});
        // A push also stops the motion: the sum is the force alone, without the 3 along X. A
        // cancelled push leaves that velocity as it was.
        EXPECT_THAT(motor.velocity + motor.externalForce, IsNear(pushes ? Vec3(0, 0, 4) : Vec3(3, 0, 0)));
    }
}

TEST_F(GameEntityTest, HpRegeneratesInStepsAfterADelayThatAHurtRestarts) {
    auto& entity = *world
                        .Spawn(R"({"GameEntity": {"initializeOnStart": true, "autoRegenHp": true, "entityStats": {
        "statsEntries": {"HpMax": 100, "HpRegenAmount": 20, "HpRegenInterval": 0.5, "HpRegenActivationDelay": 1}}}})")
                        .Get<GameEntity>();
    world.Step();
    // The first gain is due 1.5 s after a hurt, the delay of 1 s plus one interval of 0.5 s. The
    // second hurt comes at 1.4 s and starts the wait again, so no points return in either round.
    for (const float expected : {75.0f, 50.0f}) {
        entity.ApplyDamage(nullptr, 25.0f);
        world.Run(1.4f);
        EXPECT_EQ(entity.hp(), expected);
    }
    world.Run(0.2f);
    // Now 1.6 s after the last hurt, a single step of 20 has been added to 50.
    EXPECT_EQ(entity.hp(), 70.0f);
    // Regeneration rests while the match is not in progress. Once it resumes, 70 gains 20 at a
    // time and stops at the maximum of 100.
    match.ChangeState(GameState::Pending);
    world.Run(2.0f);
    EXPECT_EQ(entity.hp(), 70.0f);
    match.ChangeState(GameState::InProgress);
    world.Run(2.0f);
    EXPECT_EQ(entity.hp(), 100.0f);
}

TEST_F(GameEntityTest, DeathRemovesTheNodeAsItIsSetTo) {
    using enum GameEntityDestructionMethod;
    for (const auto method : {Destroy, Deactivate, Custom}) {
        // A Ref turns empty when the entity is destroyed, so the checks below can ask it; a plain
        // reference would dangle after the Destroy case.
        const engine::Ref<GameEntity> entity = AddDummy();
        entity->destructionMethod = method;
        entity->Kill();
        world.Step();
        EXPECT_EQ(!entity, method == Destroy);
        EXPECT_EQ(entity && entity->node().activeSelf(), method == Custom);
    }
}

TEST_F(GameEntityTest, RespawnKeepsOnlyPermanentModifiersAndProtectsForAWhile) {
    GameCharacter& fighter = AddFighter();
    GameEntity& enemy = AddDummy({20, 0, 0});
    // The permanent 50 survives the respawn and the other 7 do not, hence 150 HP afterwards.
    Boost(fighter, HpMax, 50.0f, /*isPermanent=*/true);
    Boost(fighter, HpMax, 7.0f);
    fighter.setMp(1.0f);
    fighter.setUltimateCharge(100.0f);
    Watch(fighter.RespawnInvulnerabilityStartedEvent, "protected");
    Watch(fighter.RespawnInvulnerabilityEndedEvent, "exposed");
    Watch(fighter.RespawnedEvent, "respawned");
    Watch(fighter.DeathEvent, "death");

    // Respawning a living fighter does nothing; the first event heard below is the death.
    fighter.Respawn();
    fighter.Kill();
    // This sets the countdown alone. It stops at zero rather than going negative, and the fighter
    // returns when Respawn is called.
    fighter.BeginRespawn(fighter.currentTime() + 1.0f);
    world.Run(0.5f);
    EXPECT_NEAR(fighter.respawnCountdown(), 0.5f, 1e-3f);
    world.Run(1.0f);
    EXPECT_EQ(fighter.respawnCountdown(), 0.0f);

    fighter.Respawn({3, 0, 4}, engine::kNoRotation);
    EXPECT_THAT(Heard(), ElementsAre("death", "protected", "respawned"));
    EXPECT_THAT(fighter.bottom(), IsNear(Vec3(3, 0, 4)));
    EXPECT_EQ(std::tuple(fighter.hp(), fighter.mp(), fighter.ultimateCharge()), std::tuple(150.0f, 100.0f, 0.0f));

    // A second life within the first one's protection has its own full time.
    world.Run(0.5f);
    fighter.destructionMethod = GameEntityDestructionMethod::Custom;
    // Dying ends the running protection, so "exposed" is heard before the death.
    fighter.Kill();
    fighter.Respawn();
    EXPECT_THAT(Heard(), ElementsAre("exposed", "death", "protected", "respawned"));
    // The first protection would have ended about 0.5 s into this life. At 0.9 s the fighter must
    // still be shielded, and by 1.1 s no longer.
    world.Run(0.9f);
    EXPECT_FALSE(fighter.ApplyDamage(&enemy, 1.0f));
    world.Run(0.2f);
    EXPECT_TRUE(fighter.ApplyDamage(&enemy, 1.0f));
    EXPECT_THAT(Heard(), ElementsAre("exposed"));
}

TEST_F(GameEntityTest, InitialisationTakesLevelPinsAndStartingValuesWithoutTouchingTheDefinition) {
    GameCharacter& fighter = AddFighter();
    EntityStats pins;
    pins.Add(std::make_shared<EntityStatsEntry>(MpMax));
    pins[MpMax]->OverrideValue(40.0f);
    GameCharacterInitializationStats initial;
    initial.hp = 10.2f;
    initial.ultimateCharge = 30.0f;

    // Level 500 is cut to 99. The initial values name HP and charge but no MP, so MP starts full
    // at the pinned maximum of 40.
    fighter.StartInitialize(500, fighter.definition.get(), &pins, &initial, {});
    EXPECT_EQ(fighter.level(), 99);
    EXPECT_EQ(fighter.hpMax(), 1080.0f);
    // Rounds up: 10.2 is shown as 11.
    EXPECT_EQ(fighter.hpRounded(), 11.0f);
    EXPECT_EQ(fighter.mp(), 40.0f);
    EXPECT_EQ(fighter.ultimateCharge(), 30.0f);

    Watch(fighter.EntityStatsChangedEvent, "stat");
    // The maximum falls from 1080 to 5 and pulls the current 10.2 down with it, with one change
    // event.
    Boost(fighter, HpMax, -1075.0f);
    EXPECT_EQ(fighter.hp(), 5.0f);
    EXPECT_THAT(Heard(), ElementsAre("stat"));
    // Another fighter with the same definition still starts at 100, so neither the level nor the
    // pins leaked into shared data.
    EXPECT_EQ(AddFighter({}, {5, 0, 0}).hp(), 100.0f);
}

TEST_F(GameEntityTest, AMirrorChangesOnlyAsItIsToldAndRunsOnItsOwnClock) {
    GameCharacter& mirror = AddFighter();
    mirror.isOwner = false;
    // With both flags set, the plain setters and damage leave the pools alone, and the ForceSet
    // calls are the way to change them. Hurt still records its time and Kill still marks the
    // mirror as destroyed.
    mirror.onlyOwnerCanModifyStats = true;
    mirror.currentTimeGetter = [] { return 500.0f; };
    const auto pools = [&] { return std::tuple(mirror.hp(), mirror.mp(), mirror.ultimateCharge()); };

    mirror.ForceSetHp(60.0f);
    mirror.ForceSetMp(50.0f);
    mirror.ForceSetUltimateCharge(40.0f);
    mirror.setHp(1.0f);
    mirror.SubstractMp(10.0f);
    mirror.Hurt(20.0f);
    mirror.Kill();
    EXPECT_EQ(pools(), std::tuple(60.0f, 50.0f, 40.0f));
    // The time comes from the getter, not from the world clock, which has hardly moved.
    EXPECT_EQ(mirror.lastHurtTime, 500.0f);
    EXPECT_TRUE(mirror.isDestroyed());
}

TEST_F(GameEntityTest, AnAppendantStartsAndRevivesWithItsOwner) {
    GameEntity& owner = AddDummy({}, 3);
    // A custom destruction leaves the node in place after a kill, so there is something to revive.
    auto& shield = world.Add<AppendantGameEntity>(
        [](auto& entity) { entity.destructionMethod = GameEntityDestructionMethod::Custom; });
    shield.setOwnerEntity(&owner);
    EXPECT_EQ(shield.teamId, 3);
    EXPECT_EQ(shield.hp(), EntityStatsLimit::HpMax);

    // Kills both but respawns just the given entity, so a living shield afterwards was revived
    // through its owner.
    const auto revivesWith = [&](GameEntity& entity) {
        shield.Kill();
        entity.Kill();
        entity.Respawn();
        return !shield.isDestroyed();
    };
    EXPECT_TRUE(revivesWith(owner));
    // A change of owner must cut the tie to the old one, whose respawn no longer brings the shield
    // back.
    shield.setOwnerEntity(&AddDummy());
    EXPECT_FALSE(revivesWith(owner));
}

TEST_F(GameEntityTest, AKillZoneSparesOnlyWhoIgnoresIt) {
    GameCharacter& victim = AddFighter();
    GameCharacter& mirror = AddFighter({}, {2, 0, 0});
    mirror.ignoreKill = true;
    // The box reaches 4 units to each side of the origin and so covers both fighters, the second
    // standing at x = 2.
    world.Spawn(R"({"layer": "Trigger", "BoxCollider": {"size": 8, "isTrigger": true}, "EntityKillTrigger": {}})");
    world.Step();
    EXPECT_TRUE(victim.isDestroyed());
    EXPECT_FALSE(mirror.isDestroyed());
}

TEST_F(GameEntityTest, ABundleTakesAwayAllThatItAddedAndNothingElse) {
    GameEntity& entity = AddDummy();
    auto& bundle =
        *world
             .Spawn(R"({"EntityStatsModificationController": {"statsModificationInfo": {"statsModifications": [
        {"statsName": "MpMax", "statModifiers": [{"value": 1}]},
        {"statsName": "HpMax", "statModifiers": [{"value": 10}]}]}}})")
             .Get<EntityStatsModificationController>();
    bundle.entity = entity;
    Boost(entity, HpMax, 1.0f);
    bundle.Apply();
    // Applying twice stacks: 100 + 1 + 10 + 10 = 121. One Remove takes back both tens and spares
    // the 1 that was boosted separately.
    bundle.Apply();
    EXPECT_EQ(entity.hpMax(), 121.0f);
    bundle.Remove();
    EXPECT_EQ(entity.hpMax(), 101.0f);
}

class GameCharacterTest : public ArenaTest {
protected:
    GameCharacter& fighter = AddFighter();

    bool hasControl() const { return fighter.movementController->canControl && fighter.actionController->canControl; }
};

TEST_F(GameCharacterTest, ChargeAnnouncesFillingAndEmptyingOnce) {
    Watch(fighter.UltimateChargeCompletedEvent, "full");
    Watch(fighter.UltimateChargeRevertedEvent, "reverted");
    Watch(fighter.UltimateUnleashedEvent, "unleashed");
    // At 10 more per second, 0.4 s brings the charge to about 99, just short of full. It passes
    // 100 within the following second, and that is announced once even though charging goes on.
    fighter.setUltimateCharge(95.0f);
    Boost(fighter, UltimateChargeRate, 10.0f);
    world.Run(0.4f);
    EXPECT_THAT(Heard(), IsEmpty());
    world.Run(1.0f);
    EXPECT_THAT(Heard(), ElementsAre("full"));

    // A higher maximum leaves the charge of 100 unfilled without any event. Lowering it to 80 cuts
    // the charge to 80, which is full again and announced anew.
    Boost(fighter, UltimateChargeMax, 50.0f);
    EXPECT_THAT(Heard(), IsEmpty());
    Boost(fighter, UltimateChargeMax, -70.0f);
    EXPECT_EQ(fighter.ultimateCharge(), 80.0f);
    fighter.OnUltimateUnleashed();
    EXPECT_THAT(Heard(), ElementsAre("full", "reverted", "unleashed"));
}

TEST_F(GameCharacterTest, DamageChargesBothSidesButNotWithoutControl) {
    GameCharacter& enemy = AddFighter({}, {5, 0, 0}, 2);
    enemy.ApplyDamage(&fighter, 10.0f);
    // Clears the pause after the first hit so that the second one lands.
    enemy.CancelHurt();
    enemy.DisableActionControl();
    enemy.ApplyDamage(&fighter, 10.0f);
    // Both hits charge the attacker, 10 each. The victim gains from the first alone, because it
    // had no action control during the second.
    EXPECT_EQ(fighter.ultimateCharge(), 20.0f);
    EXPECT_EQ(enemy.ultimateCharge(), 10.0f);
}

TEST_F(GameCharacterTest, SpendingMpStopsAtZeroAndRestartsTheDelay) {
    fighter.SubstractMp(10.0f);
    world.Run(2.0f);
    // Spending more than is left ends at zero, not below. It also restarts the wait: counted from
    // the first spending, MP would have begun to return well within the next 2.4 s.
    fighter.SubstractMp(500.0f);
    world.Run(2.4f);
    EXPECT_EQ(fighter.mp(), 0.0f);
    world.Run(0.3f);
    EXPECT_EQ(fighter.mp(), 10.0f);
}

TEST_F(GameCharacterTest, AHitAboveToleranceTakesControlUntilItEndsOrDeathDoes) {
    fighter.ApplyDamage(nullptr, 1.0f);
    EXPECT_TRUE(hasControl());

    // The zero pause lets this hit land right after the previous one, and later lets the same hit
    // be repeated.
    const Hit heavy{.damage = 1.0f, .damageLevel = 2, .hurtDuration = 0.5f, .hurtInvulnerableDuration = 0.0f};
    fighter.ApplyDamage(nullptr, heavy);
    world.Run(0.4f);
    // Asks for both controllers to be locked. The negation of hasControl would already pass with
    // one of them locked.
    EXPECT_FALSE(fighter.movementController->canControl || fighter.actionController->canControl);
    world.Run(0.2f);
    EXPECT_TRUE(hasControl());

    fighter.ApplyDamage(nullptr, heavy);
    // Death gives control back at once, without waiting for the 0.5 s of the hurt to pass.
    fighter.Kill();
    EXPECT_TRUE(hasControl());
}

}  // namespace
}  // namespace kestrelfall
