// The six characters as they are shipped: buttons go in, and what happens to a real opponent comes out.

#include "content/playerdata/item_entry.h"
#include "content/resources/entity_definition.h"
#include "engine/animation/animator.h"
#include "engine/graphics/mesh_renderer.h"
#include "entities/abilities/ability_action.h"
#include "entities/arena.h"
#include "entities/combat/projectile.h"
#include "entities/combat/projectile_weapon.h"
#include "entities/core/game_entity_factory.h"
#include "entities/core/status_effect_controller.h"
#include "entities/core/status_effect_object.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/character_movement_controller.h"
#include "entities/motion/player_controller.h"
#include "entities/presentation/entity_animation_controller.h"

namespace kestrelfall {
namespace {

using engine::Vec3;
using enum StatusEffectType;

// The values are the indices of the equipped abilities, and being unscoped they convert to the
// slot numbers that Tap and AbilityOf take.
enum Slot { kAttack, kUltimate, kSkill };

class CharacterTest : public ArenaTest {
protected:
    /// Facing +Z, with its ultimate charged.
    GameCharacter& AddCharacter(const std::string& id, Vec3 position = {}, int team = 1,
                                const EquipmentList& equipments = {}) {
        // A reference cast throws if the id belongs to an entity that is not a character, so a
        // wrong id fails right here.
        auto& character = dynamic_cast<GameCharacter&>(*GameEntityFactory::InstantiateEntity(id, position));
        PlayerController& player = *character.node().Get<PlayerController>();
        // Player input is switched off so that the test pad alone steers the character.
        player.canPollInput = player.canControl = false;
        character.node().Add<TestPad>();
        character.teamId = team;
        character.StartInitialize(character.definition.get(), equipments);
        character.setUltimateCharge(character.ultimateChargeMax());
        world.Run(0.2f);
        return character;
    }

    static float Lost(const GameEntity& entity) { return entity.hpMax() - entity.hp(); }

    static void ExpectAtRest(GameCharacter& character) {
        const auto& movement = *character.movementController.As<CharacterMovementController>();
        for (const auto& action : character.actionController->equippedActions) EXPECT_FALSE(action->isStarted());
        EXPECT_TRUE(character.actionController->canControl && movement.canControl && movement.canRotate);
        EXPECT_EQ(movement.lockedLookDirection(), Vec3());
        // Only layers 0 and 1 have to be back in state 0. Gorm's shield is shown on layer 2, which
        // is left out.
        for (const int layer : {0, 1}) EXPECT_EQ(character.animationController->GetCurrentState(layer), 0);
    }
};

template <class Case>
class CharacterTable : public CharacterTest, public testing::WithParamInterface<Case> {};

// One tap, or one tap per hit for a combo, against an opponent at the given distance. A status
// left Undefined means that none may be added, and pushes left false means that the opponent must
// stay where it is.
struct Strike {
    const char* name;
    const char* character;
    Slot slot;
    float distance;
    int hits;
    StatusEffectType status = Undefined;
    bool pushes = false;
};

constexpr bool kPushes = true;

/// From the definition, so that tuning a number breaks no test.
float DamageOf(const AbilityDefinition& ability, int hits) {
    // Combos have separate damage for each swing, so hit 2 reads the third entry, and asking for
    // more hits than the list holds throws. For a projectile or any other ability each hit adds
    // the same amount. The sum is kept in whole numbers, so it can be compared exactly with the hp
    // lost.
    int damage = 0;
    for (int hit = 0; hit < hits; ++hit) {
        if (const auto* combo = dynamic_cast<const AbilityDefinition_MeleeAttack*>(&ability)) {
            damage += combo->hitboxDamageStatsList.at(hit).damage;
        } else if (const auto* gun = dynamic_cast<const AbilityDefinition_Projectile*>(&ability)) {
            damage += gun->projectileDamageStats.damage;
        } else {
            damage += dynamic_cast<const IHasDamageStats&>(ability).damageStats().damage;
        }
    }
    return static_cast<float>(damage);
}

using StrikeTest = CharacterTable<Strike>;

// The opponent stands off to one side, so each has to find it as a bot's tap does. An ally stands next to the path.
TEST_P(StrikeTest, ATapHitsTheOpponentSparesTheAllyAndEnds) {
    const Strike& strike = GetParam();
    // The vector has length 1, so the opponent really is at the distance given: for 6 it stands at
    // (4.8, 0, -3.6), to the right and behind. The ally's offset is at right angles to it, 0.9 to
    // the side of the opponent.
    const Vec3 spot = Vec3(0.8f, 0.0f, -0.6f) * strike.distance;
    GameCharacter& opponent = AddCharacter("Tovo", spot, 2);
    GameCharacter& ally = AddCharacter("Jaro", spot + Vec3(0.6f, 0.0f, 0.8f) * 0.9f);
    GameCharacter& character = AddCharacter(strike.character);
    const AbilityDefinition& ability = *AbilityOf(character, strike.slot).abilityDefinition;
    const bool isCombo = dynamic_cast<const AbilityDefinition_MeleeAttack*>(&ability) != nullptr;
    StatusEffectType status = Undefined;
    // Listens from before the tap, since an effect may have worn off by the time of the checks.
    opponent.statusEffectController->EffectAddedEvent.Add(
        &match, [&](StatusEffectObject& effect) { status = effect.effectType(); });

    Tap(character, strike.slot);
    // Read straight after the tap. Only the skill may have cost mp, and only the ultimate may have
    // used up its charge.
    EXPECT_EQ(character.mp() < character.mpMax(), strike.slot == kSkill);
    EXPECT_EQ(character.isUltimateChargeCompleted(), strike.slot != kUltimate);
    // The first swing has had its tap already, so a combo of three hits gets two more, each 0.18
    // seconds after the last.
    for (int tap = 1; isCombo && tap < strike.hits; ++tap) {
        world.Run(0.18f);
        Tap(character, strike.slot);
    }
    world.Run(2.0f);

    EXPECT_EQ(Lost(opponent), DamageOf(ability, strike.hits));
    EXPECT_EQ(status, strike.status);
    // A shift of up to 0.15 still counts as standing still.
    EXPECT_EQ(engine::Distance(opponent.node().position(), spot) > 0.15f, strike.pushes);
    // The attacker is included, so an ability that hurts its own user fails as well.
    EXPECT_EQ(Lost(ally) + Lost(character), 0.0f);
    ExpectAtRest(character);
}

// Some abilities appear at two distances to pin down their shape: Jaro's spread lands five hits at
// 2 but one at 6.3, and the beams must hit as often at 0.9 as from far off. The names become test
// names, so they must be unique and made of letters and digits.
const Strike kStrikes[] = {
    {"TovoShot", "Tovo", kAttack, 8.5f, 1},
    {"TovoShell", "Tovo", kUltimate, 8.0f, 1, Stun, kPushes},
    {"SerelArrows", "Serel", kAttack, 11.0f, 2},
    {"SerelArrowsAtTheirWidest", "Serel", kAttack, 6.5f, 2},
    {"SerelBeam", "Serel", kUltimate, 12.0f, 5},
    {"SerelBeamPointBlank", "Serel", kUltimate, 0.9f, 5},
    {"SerelFrost", "Serel", kSkill, 11.0f, 1, Slow},
    {"KoviCombo", "Kovi", kAttack, 2.4f, 3, Undefined, kPushes},
    {"KoviBlink", "Kovi", kUltimate, 8.0f, 1, Undefined, kPushes},
    {"JaroSpreadUpClose", "Jaro", kAttack, 2.0f, 5},
    {"JaroSpreadFarOff", "Jaro", kAttack, 6.3f, 1},
    {"JaroVolley", "Jaro", kUltimate, 9.5f, 12, Slow},
    {"VessaBeam", "Vessa", kAttack, 6.0f, 3},
    {"VessaBeamPointBlank", "Vessa", kAttack, 0.9f, 3},
    {"VessaField", "Vessa", kUltimate, 6.0f, 1, Bound},
    {"GormSwings", "Gorm", kAttack, 3.0f, 2, Undefined, kPushes},
    {"GormSlam", "Gorm", kUltimate, 4.5f, 1, Stun, kPushes},
};
INSTANTIATE_TEST_SUITE_P(, StrikeTest, testing::ValuesIn(kStrikes), kCaseName);

// The name is both the character's id and the name of the test.
struct Toggle {
    const char* name;
    bool hastens = false;
    bool shields = false;
    bool hides = false;
};

using ToggleTest = CharacterTable<Toggle>;

TEST_P(ToggleTest, CostsMpAndActsUntilTheSecondPress) {
    const Toggle& toggle = GetParam();
    GameCharacter& character = AddCharacter(toggle.name);
    // Taken before the toggle, as characters may differ in their usual speed.
    const float usualSpeed = character.speedMultiplier();

    Tap(character, kSkill);
    world.Run(1.0f);
    EXPECT_LT(character.mp(), 0.8f * character.mpMax());
    // Each comparison has to match its flag, so an effect that the table does not list fails the
    // test just as a missing one does.
    EXPECT_EQ(character.speedMultiplier() > usualSpeed, toggle.hastens);
    EXPECT_EQ(character.damageMultiplier() < 1.0f, toggle.shields);
    EXPECT_EQ(character.isInvisible, toggle.hides);

    Tap(character, kSkill);
    world.Run(0.2f);
    // Compared exactly, since switching off has to undo the change completely and not just
    // roughly.
    EXPECT_EQ(character.speedMultiplier(), usualSpeed);
    EXPECT_EQ(character.damageMultiplier(), 1.0f);
    EXPECT_FALSE(character.isInvisible);
    ExpectAtRest(character);
}

// Tovo and Serel are absent because their skills are no toggles: one dashes, and the other is
// covered by the strikes.
const Toggle kToggles[] = {{.name = "Kovi", .hastens = true, .hides = true},
                           {.name = "Jaro", .hastens = true},
                           {.name = "Vessa", .hastens = true},
                           {.name = "Gorm", .shields = true}};
INSTANTIATE_TEST_SUITE_P(, ToggleTest, testing::ValuesIn(kToggles), kCaseName);

TEST_F(CharacterTest, TovoDashesAFewStepsEvenOnATap) {
    GameCharacter& tovo = AddCharacter("Tovo");
    Tap(tovo, kSkill);
    EXPECT_LT(tovo.mp(), tovo.mpMax());
    world.Run(1.0f);
    // The character faces +Z, so z is the distance covered. The button was down for a single
    // frame, so the dash must not depend on being held.
    EXPECT_GT(tovo.node().position().z, 2.0f);
    ExpectAtRest(tovo);
}

TEST_F(CharacterTest, VessaBowlsOverWhomSheMeetsOnlyInSpeedMode) {
    GameCharacter& vessa = AddCharacter("Vessa");
    Tap(vessa, kSkill);
    world.Run(1.0f);  // The ram has to outlast its first sweep.
    // Placed right in her way only once the mode has been on for a second.
    GameCharacter& opponent = AddCharacter("Tovo", {0, 0, 1.2f}, 2);
    world.Run(0.6f);
    const float lost = Lost(opponent);
    EXPECT_GT(lost, 0.0f);
    EXPECT_GT(opponent.node().position().z, 2.5f);

    Tap(vessa, kSkill);
    // Brought back to where the ram caught it before. With the mode off it must lose no more hp
    // over the next two seconds.
    opponent.node().setPosition({0, 0, 1.2f});
    world.Run(2.0f);
    EXPECT_EQ(Lost(opponent), lost);
}

TEST_F(CharacterTest, GormKeepsHisShieldUpThroughASwingUntilHisWardEnds) {
    GameCharacter& gorm = AddCharacter("Gorm");
    const auto isShieldUp = [&] { return gorm.animationController->animator()->CurrentState(2).IsName("Up"); };
    // The skill raises the shield and the attack then swings with it up. It is checked after both,
    // so a swing that lowers it for good is noticed.
    for (const Slot slot : {kSkill, kAttack}) {
        Tap(gorm, slot);
        world.Run(1.0f);
        EXPECT_TRUE(isShieldUp());
    }
    Tap(gorm, kSkill);
    world.Run(0.2f);
    EXPECT_FALSE(isShieldUp());
}

TEST_F(CharacterTest, AWallStopsTheBeamOfWhoeverLeansOnIt) {
    // The wall stands 0.44 ahead of the character and the opponent is in line behind it, so any
    // damage must have gone through the wall.
    Place("Arena/Wall", {0, 0, 0.44f});
    const GameCharacter& opponent = AddCharacter("Tovo", {0, 0, 4}, 2);
    for (const auto& [id, slot] : {std::pair{"Serel", kUltimate}, {"Vessa", kAttack}}) {
        GameCharacter& character = AddCharacter(id);
        Tap(character, slot);
        world.Run(2.0f);
        EXPECT_EQ(Lost(opponent), 0.0f) << id;
        // Makes room, since the next character is placed on the same spot.
        character.node().Destroy();
    }
}

TEST_F(CharacterTest, ASwingLungesUnlessTheCharacterIsBound) {
    GameCharacter& kovi = AddCharacter("Kovi");
    // The first swing falls within these 0.8 seconds. The full second that follows outlasts them,
    // so the second swing is free, and the loop has to keep this order.
    kovi.statusEffectController->TryAdd(Bound, 0.8f);
    for (const bool isBound : {true, false}) {
        Tap(kovi, kAttack);
        world.Run(1.0f);
        EXPECT_EQ(kovi.bottom().z < 0.1f, isBound);
    }
}

TEST_F(CharacterTest, RingsAndShotsShowTheirSideEvenWhenPooled) {
    match.localTeam = 1;
    const auto isBlue = [](engine::Node& node) {
        const engine::Color color = node.Get<engine::MeshRenderer>()->color();
        return color.b > color.r;
    };
    for (const int team : {1, 2}) {
        // The two stand 30 apart so that they stay out of each other's fight.
        GameCharacter& tovo = AddCharacter("Tovo", {30.0f * static_cast<float>(team), 0, 0}, team);
        Tap(tovo, kAttack);
        // Looked up right after the tap, while the shot still exists.
        const auto& shots = tovo.node().GetInChildren<ProjectileWeapon>()->createdProjectiles();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(isBlue(*shots[0]->node().Find("Looks/Shell")), team == 1);
        EXPECT_EQ(isBlue(*tovo.node().Find("Looks/Marks/Ring")), team == 1);
        // Gives the first shot time to finish, so that the second Tovo may be handed the same
        // object and has to colour it anew.
        world.Run(1.0f);
    }
}

// Online, an onlooker's copy runs no ability: it is only told the ids of the animation states.
TEST_F(CharacterTest, AStateIdAloneShowsABeamAndLeavesNoLock) {
    constexpr int kUltimateStateId = 20;
    GameCharacter& serel = AddCharacter("Serel");
    AddCharacter("Tovo", {5, 0, 0}, 2);
    const engine::Node& beam = *serel.node().Find("Ultimate/Beam");
    // Switched off so that the ids passed in below decide the state.
    serel.animationController->enableStateUpdate = false;

    serel.animationController->ChangeState(kUltimateStateId, 0);
    ASSERT_TRUE(world.RunUntil([&] { return beam.activeSelf(); }, 1.0f));
    serel.animationController->ChangeState(0, 0);
    world.Step(2);
    EXPECT_FALSE(beam.activeSelf());
    // No action was started here, so a control or look lock found now could only have come from
    // playing the animation.
    ExpectAtRest(serel);
}

struct Named {
    const char* name;
};

using EveryCharacterTest = CharacterTable<Named>;

TEST_P(EveryCharacterTest, AStunCutsAnAttackShort) {
    GameCharacter& character = AddCharacter(GetParam().name);
    GameCharacter& opponent = AddCharacter("Gorm", {0, 0, 2}, 2);
    for (const Slot slot : {kAttack, kUltimate}) {
        Tap(character, slot);
        // Together with the tap this puts the stun four frames into the attack.
        world.Step(2);
        character.statusEffectController->TryAdd(Stun, 1.0f);
        world.Run(0.1f);  // For a shot that had left.
        // Taken after the short wait, so damage from a shot already on its way is not held against
        // the stun. Whatever is lost later would come from an attack that carried on.
        const float lost = Lost(opponent);
        // Outlasts the rest of the one second stun, so the character is free again for the next
        // slot.
        world.Run(1.2f);
        EXPECT_EQ(Lost(opponent), lost);
        ExpectAtRest(character);
    }
}

TEST_P(EveryCharacterTest, DiesInMidAbilityAndComesBackInvulnerableWithItsGear) {
    // Measured on a second copy without gear, far enough away to take no part.
    const float bareHp = AddCharacter(GetParam().name, {50, 0, 0}).hpMax();
    const auto gear = std::make_shared<EquipmentEntry>("Gear_IronbarkPlate");
    GameCharacter& character = AddCharacter(GetParam().name, {}, 1, {gear});
    GameCharacter& opponent = AddCharacter("Gorm", {0, 0, 2}, 2);
    const float gearedHp = character.hpMax();
    const float speed = character.speedMultiplier();
    ASSERT_GT(gearedHp, bareHp);

    // The skill comes first, so a character with a toggle dies while it is active, and the
    // unchanged speed afterwards shows that it was undone.
    for (const Slot slot : {kSkill, kUltimate, kAttack}) {
        SCOPED_TRACE(slot);
        // Refilled each time, as the ultimate uses up the charge.
        character.setUltimateCharge(character.ultimateChargeMax());
        Tap(character, slot);
        // Ten times the full hp kills even through a shield that reduces damage.
        ASSERT_TRUE(character.ApplyDamage(&opponent, 10 * gearedHp));
        EXPECT_FALSE(character.node().activeSelf());
        world.Run(0.5f);

        character.Respawn({}, engine::kNoRotation);
        world.Run(2.0f);
        // Two seconds after the respawn damage is still refused. The 0.6 seconds at the end of the
        // loop let this protection run out, or the next killing blow would fail.
        EXPECT_FALSE(character.ApplyDamage(&opponent, 1.0f));
        EXPECT_EQ(character.hp(), gearedHp);
        EXPECT_EQ(character.speedMultiplier(), speed);
        EXPECT_TRUE(character.isTargetable());
        ExpectAtRest(character);
        world.Run(0.6f);
    }

    // Earlier attacks may have hurt or moved the opponent, so it is healed and put back. What it
    // loses now comes from the last attack, which shows that the character can still fight after
    // three deaths.
    opponent.setHp(opponent.hpMax());
    opponent.node().setPosition({0, 0, 2});
    Tap(character, kAttack);
    world.Run(0.6f);
    EXPECT_GT(Lost(opponent), 0.0f);
}

// A new character listed here goes through both the stun test and the death test.
const Named kCharacters[] = {{"Tovo"}, {"Serel"}, {"Kovi"}, {"Jaro"}, {"Vessa"}, {"Gorm"}};
INSTANTIATE_TEST_SUITE_P(, EveryCharacterTest, testing::ValuesIn(kCharacters), kCaseName);

}  // namespace
}  // namespace kestrelfall
