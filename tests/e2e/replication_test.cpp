// What the players of an online match see, frame by frame, and whether the server agrees with them.

#include "e2e/lockstep_match.h"
#include "engine/core/random.h"
#include "engine/net/network.h"
#include "engine/scene/assets.h"
#include "entities/abilities/ability_action.h"
#include "entities/combat/damage_trigger.h"
#include "entities/combat/laser.h"
#include "entities/core/status_effect_controller.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/character_movement_controller.h"
#include "entities/presentation/entity_animation_controller.h"
#include "framework/services/object_pool.h"
#include "framework/services/prefab_spawner.h"
#include "match/core/game_manager.h"
#include "match/maps/capture_zone.h"
#include "match/maps/game_map_manager.h"
#include "match/maps/game_map_object.h"
#include "match/modes/team_modes.h"
#include "match/session/game_session_manager.h"
#include "netmatch/views/network_global_event_listener.h"
#include "netmatch/views/network_player_view.h"
#include "netschema/player_command.h"
#include "support/forgery.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::Vec3;
using support::IsNear;
using support::LockstepProcess;
using enum LockstepMatch::Slot;

// A lambda given to a peer's Do runs on that peer, and there this returns the peer's own copy of
// the character. Server and client can thus be asked the same question and their answers compared.
constexpr auto Character = LockstepMatch::Character;

// Indices into the seats that Duel lists, in the same order. The first three have clients, so
// arrays of three can be indexed by them.
enum { kActor, kVictim, kOnlooker, kStandIn };

constexpr engine::LinkConditions kOrdinaryLink{.delayMs = 50, .jitterMs = 20, .lossPercent = 2};
constexpr engine::LinkConditions kSlowLink{.delayMs = 75, .jitterMs = 10};
/// The west end of a clear lane along the yard's south wall.
constexpr Vec3 kLane{-6.0f, 0.0f, -16.0f};

LockstepMatch::Setup Duel(const char* actor, engine::LinkConditions link = kOrdinaryLink) {
    return {.seats = {{actor, 1}, {"Tovo", 2}, {"Tovo", 1}, {"Tovo", 2, false}}, .link = link};
}

// Where this peer sees the seat, which on a client may lag behind the server or run ahead of it.
Vec3 PositionOn(LockstepProcess& peer, int seat) {
    return peer.Do([seat] { return Character(seat).node().position(); });
}

// Measured from the maximum, so 0 means unhurt. It adds up over blows, as long as Face has
// switched the regeneration off.
float LostOn(LockstepProcess& peer, int seat) {
    return peer.Do([seat] { return Character(seat).hpMax() - Character(seat).hp(); });
}

// Belongs to the peer on which it is called, so it is used inside Do. The cast throws in a mode
// without team scores.
GameModeController_TeamMatch& Mode() {
    return dynamic_cast<GameModeController_TeamMatch&>(*GameCore::GameManager()->gameModeController());
}

/// The actor faces its target down the lane, with all its mp and its ultimate. The others are far away.
void Face(LockstepMatch& match, int target, float distance) {
    // All four are first parked in a row at z = 17, 33 from the lane, which also sends away the
    // target of an earlier call. ResetStats undoes the hurt of the ability before, so that each
    // case starts from full.
    match.server().Do([] {
        for (const int seat : {kActor, kVictim, kOnlooker, kStandIn}) {
            GameCharacter& character = Character(seat);
            character.node().setPosition({static_cast<float>(seat) * 2.0f, 0.0f, 17.0f});
            character.autoRegenHp = false;
            character.ResetStats();
            character.setUltimateCharge(character.ultimateChargeMax());
        }
    });
    // A yaw of 90 degrees looks along positive x, the way in which the target is set out. A
    // distance of 7 puts it at x = 1.
    match.Place(kActor, kLane, 90.0f);
    match.Place(target, kLane + engine::kRight * distance);
    // Gives the clients time to hear of the new places before anybody acts on them.
    match.Run(1.0f);
}

// One row of what a character can do and what the test expects of it. A status left at Undefined
// is an expectation too: no client may then see the victim with an effect.
struct Ability {
    LockstepMatch::Slot slot;
    float distance;    ///< To the victim; 0 for an ability that hurts nobody.
    const char* sign;  ///< What shows it: "@" and a template that is spawned, or a node of the character that comes on.
    StatusEffectType status = StatusEffectType::Undefined;
};

struct Kit {
    const char* character;
    std::array<Ability, 3> abilities;
};

// Lets the test framework print the character's name for a parameter in place of its raw bytes.
void PrintTo(const Kit& kit, std::ostream* out) { *out << kit.character; }

// Asks the peer on which it runs. For "@art/effects/Tovo/Dash" it skips the "@" and counts the
// pool's spawned copies of that template, whoever spawned them. Any other sign is a path below the
// actor's node and has to exist there, since the result of Find is used at once.
bool IsShowing(const char* sign) {
    if (*sign == '@') return ObjectPool::CountSpawned(engine::assets::Load<engine::Node>(sign + 1)) > 0;
    return Character(kActor).node().Find(sign)->activeInHierarchy();
}

class OnlineKitTest : public testing::TestWithParam<Kit> {};

TEST_P(OnlineKitTest, EachAbilityWorksFromAClientAndEveryClientSeesIt) {
    LockstepMatch match(Duel(GetParam().character));
    for (const Ability& ability : GetParam().abilities) {
        SCOPED_TRACE(ability.sign);
        const auto isShowing = [sign = ability.sign] { return IsShowing(sign); };
        // An ability that hurts nobody still gets a victim in the lane, but 15 away, so that the
        // check for no damage means something.
        Face(match, kVictim, ability.distance > 0.0f ? ability.distance : 15.0f);
        std::array<bool, 3> sawSign{};
        std::array<bool, 3> sawStatus{};
        // A sign may show for a few frames only, so each client is asked throughout the run and
        // its answers are gathered with |=. A look at the end would miss a bullet that has already
        // hit.
        match.watch = [&] {
            for (const int seat : {kActor, kVictim, kOnlooker}) {
                sawSign[seat] |= match.client(seat).Do(isShowing);
                sawStatus[seat] |= match.client(seat).Do(
                    [status = ability.status] { return Character(kVictim).statusEffectController->HasEffect(status); });
            }
        };

        match.Press(kActor, ability.slot, {}, 0.2f);
        match.Run(1.0f);
        // The skill is the one slot that costs mp. The check comes a second after the press, so
        // the cost has to be still visible then.
        EXPECT_EQ(match.server().Do([] { return Character(kActor).mp() < Character(kActor).mpMax(); }),
                  ability.slot == kSkill);
        // A skill that is still running a second after its short press is a toggle. A second press
        // ends it, or its sign would still be on when the test checks that it has gone.
        const bool isToggledOn = match.server().Do(
            [] { return Character(kActor).actionController->GetEquippedAction(kSkill)->isStarted(); });
        if (isToggledOn) match.Press(kActor, kSkill);
        match.Run(3.0f);
        // The lambda refers to locals of this turn of the loop, so it has to go before they do;
        // the next Face would otherwise run it.
        match.watch = {};

        const float lost = LostOn(match.server(), kVictim);
        EXPECT_EQ(lost > 0.0f, ability.distance > 0.0f);
        // Each of the three clients has to have seen the sign, the actor's own included, and the
        // status if and only if the table names one.
        EXPECT_THAT(sawSign, testing::Each(true));
        EXPECT_THAT(sawStatus, testing::Each(ability.status != StatusEffectType::Undefined));
        for (const int seat : {kActor, kVictim, kOnlooker}) {
            SCOPED_TRACE(seat);
            EXPECT_FALSE(match.client(seat).Do(isShowing));
            // The loss has to match the server's exactly, while positions may differ by two
            // centimetres.
            EXPECT_EQ(LostOn(match.client(seat), kVictim), lost);
            for (const int seen : {kActor, kVictim}) {
                EXPECT_THAT(PositionOn(match.client(seat), seen), IsNear(PositionOn(match.server(), seen), 0.02f));
            }
        }
    }
}

using enum StatusEffectType;

// clang-format off
const Kit kKits[] = {
    {"Tovo", {{{kAttack, 7, "@GameEntity/Projectiles/TovoBullet"},
               {kUltimate, 7, "@GameEntity/Projectiles/TovoBlast", Stun},
               {kSkill, 0, "@art/effects/Tovo/Dash"}}}},
    {"Serel", {{{kAttack, 9, "@GameEntity/Projectiles/SerelArrow"},
                {kUltimate, 9, "Ultimate/Beam"},
                {kSkill, 9, "@GameEntity/Projectiles/SerelFrostArrow", Slow}}}},
    {"Kovi", {{{kAttack, 1.8f, "@art/effects/Kovi/Slash1"},
               {kUltimate, 7, "@GameEntity/Projectiles/KoviWhirl"},
               {kSkill, 0, "@art/effects/Kovi/Vanish"}}}},
    {"Jaro", {{{kAttack, 4, "@GameEntity/Projectiles/JaroPellet"},
               {kUltimate, 8, "@GameEntity/Projectiles/JaroRocket", Slow},
               {kSkill, 0, "Skill/Wake"}}}},
    {"Vessa", {{{kAttack, 5, "Attack/Beam"},
                {kUltimate, 5, "@GameEntity/Projectiles/VessaField", Bound},
                {kSkill, 1.2f, "Skill/Shell"}}}},
    {"Gorm", {{{kAttack, 2, "@art/effects/Gorm/Swing"},
               {kUltimate, 3, "@GameEntity/Projectiles/GormSlam", Stun},
               {kSkill, 0, "Skill/Ward"}}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Characters, OnlineKitTest, testing::ValuesIn(kKits),
                         [](const auto& kit) { return kit.param.character; });

// A blast's push travels with the hurt, and a swing's by itself.
TEST(ReplicationTest, AKnockBackMovesAClientAsFarAsItMovesABodyOfTheServers) {
    for (const auto [actor, slot, distance] : {std::tuple{"Tovo", kUltimate, 6.0f}, {"Gorm", kAttack, 2.0f}}) {
        SCOPED_TRACE(actor);
        // A new match for each case, so that the first actor's push leaves nothing behind for the
        // second.
        LockstepMatch match(Duel(actor, kSlowLink));
        const Vec3 start = kLane + engine::kRight * distance;
        Face(match, kStandIn, distance);
        match.Press(kActor, slot);
        match.Run(3.0f);
        const float once = engine::Distance(PositionOn(match.server(), kStandIn), start);
        // A push too small to measure would make the comparison below pass or fail by chance.
        ASSERT_GT(once, 0.2f);

        Face(match, kOnlooker, 15.0f);  // Until the victim has seen the stand-in leave, it would bump into it.
        Face(match, kVictim, distance);
        // Listens on the victim's client for forces that its own copy of the blow tries to add.
        // The server's push has to be the only one, or the victim would be moved twice.
        match.client(kVictim).Do([] {
            auto& movement = *Character(kVictim).movementController.As<CharacterMovementController>();
            movement.AttemptAddForceEvent.Add([] { engine::log::Error("Pushed by its own copy of the blow"); });
        });
        float seen = 0.0f;
        match.watch = [&] {
            // Swaps in the new distance and keeps the last one, so each look is compared with the
            // one before. A drop of more than two centimetres means that the client moved and was
            // then set back.
            const float before =
                std::exchange(seen, engine::Distance(PositionOn(match.client(kVictim), kVictim), start));
            EXPECT_GE(seen, before - 0.02f) << "It was pushed, and then taken back";
        };
        match.Press(kActor, slot);
        match.Run(3.0f);
        // Both the server's place for the victim and the one its client shows have to be within a
        // tenth of the yardstick: for a push of 2.0, between 1.8 and 2.2.
        EXPECT_NEAR(engine::Distance(PositionOn(match.server(), kVictim), start), once, once * 0.1f);
        EXPECT_NEAR(seen, once, once * 0.1f);
    }
}

/// Counts the hits of the actor's attack, as the peer that it is on sees them.
class HitCounter : public engine::Component {
public:
    int hits = 0;

    // Hooks the spawner of the actor's weapon, so that each shot reports its hits here from the
    // moment it is spawned. AddUnique keeps a shot that comes back from the pool from being
    // counted twice.
    void OnCreate() override {
        PrefabSpawner& spawner = *node().Find("Attack/Weapon")->Get<PrefabSpawner>();
        spawner.spawnedEvent.Add(this, [this](engine::Node& shot, Vec3, engine::Quat) {
            shot.Get<DamageTrigger>()->EntityHitEvent.AddUnique(this, &HitCounter::Count);
        });
    }

private:
    // Compares addresses with this peer's own victim, so a hit on anybody else adds nothing.
    void Count(GameEntity& entity) { hits += &entity == &Character(kVictim); }
};

// The victim runs to and fro across the line of fire, and is a body's width further on by the time the server hears.
TEST(ReplicationTest, AShotThatItsShooterSeesHitARunnerHitsOnTheServer) {
    for (const char* actor : {"Tovo", "Jaro", "Serel"}) {
        SCOPED_TRACE(actor);
        LockstepMatch match(Duel(actor, kSlowLink));
        Face(match, kVictim, 3.0f);
        // Thirty volleys would kill the runner and send it to its spawn point in the middle of the
        // test.
        match.server().Do([] { Character(kVictim).infiniteHp = true; });
        // Reads the count and sets it to zero, so each call gives the hits since the last. The
        // first call on a peer also adds the counter, which is why both peers run it once before
        // the first shot.
        const auto takeHits = [] { return std::exchange(Character(kActor).node().GetOrAdd<HitCounter>().hits, 0); };
        match.server().Do(takeHits);
        match.client(kActor).Do(takeHits);
        match.Steer(kVictim, engine::kRight);
        match.watch = [&] {
            const float x = PositionOn(match.client(kVictim), kVictim).x;
            // The direction depends on the side and not on the last direction: at x = 3.2 it is
            // left, however often this is asked. The runner cannot get stuck turning round at the
            // edge.
            if (std::abs(x) > 3.0f) match.Steer(kVictim, engine::kRight * -std::copysign(1.0f, x));
        };

        // A fixed seed repeats the same stands, pauses and leads in each run and for each actor.
        engine::Random random(7);
        int seenHits = 0;
        int misses = 0;
        for (int shot = 0; shot < 30; ++shot) {
            // Between 2 and 4.5 north of the runner's line, at z from -14 to -11.5, looking south
            // at it.
            const Vec3 stand{0.0f, 0.0f, kLane.z + random.Range(2.0f, 4.5f)};
            match.Place(kActor, stand, 180.0f);
            match.Run(random.Range(0.4f, 0.6f));
            // Aims up to a metre before or behind the runner, so that some shots miss and the
            // server's misses can be checked too.
            const Vec3 lead{random.Range(-1.0f, 1.0f), 0.0f, 0.0f};
            // Aimed at the runner where the shooter's screen has it, not where the server does;
            // the gap between the two is what is tested.
            const Vec3 aim = engine::Normalized(PositionOn(match.client(kActor), kVictim) + lead - stand);
            // Even shots carry this aim, odd ones a zero vector, so both ways of attacking are
            // covered.
            match.Press(kActor, kAttack, shot % 2 == 0 ? engine::Flattened(aim) : Vec3());
            // Long enough for the shot to land on both peers before their counts are read and
            // emptied; a late hit would be booked to the next shot.
            match.Run(0.9f);

            const int seen = match.client(kActor).Do(takeHits);
            const int counted = match.server().Do(takeHits);
            // The server may count more hits than the shooter saw, but not fewer.
            EXPECT_GE(counted, seen) << "Shot " << shot;
            // Counts shots and not hits, as one volley of several pellets may hit more than once.
            seenHits += seen > 0;
            misses += counted == 0;
        }
        EXPECT_GE(seenHits, 10);
        EXPECT_GT(misses, 0) << "The server must not be right by hitting everything";
    }
}

// The muzzle is then inside whatever the shooter leans on, and a cast skips the collider in which it starts.
TEST(ReplicationTest, AShotAtArmsLengthHitsAFoeButDoesNotPassAWall) {
    constexpr Vec3 kWall{-6.0f, 0.0f, -8.0f};
    LockstepMatch match(Duel("Tovo", kSlowLink));
    Face(match, kVictim, 0.9f);
    match.Press(kActor, kAttack);
    match.Run(1.0f);
    const float lost = LostOn(match.server(), kVictim);
    EXPECT_GT(lost, 0.0f);

    // The wall lies between the two: the actor 2 south of it at z = -10, the victim 2.5 north of
    // it at z = -5.5.
    match.Place(kActor, kWall - engine::kForward * 2.0f);
    match.Place(kVictim, kWall + engine::kForward * 2.5f);
    // Walks against the wall for a second, so that the muzzle gets as close to it as it can.
    match.Steer(kActor, engine::kForward);
    match.Run(1.0f);
    // If the actor had got past the wall, the shot would prove nothing about it.
    ASSERT_LT(PositionOn(match.server(), kActor).z, kWall.z);
    match.Press(kActor, kAttack, engine::kForward);
    match.Run(1.0f);
    // Exactly the loss from the first shot: regeneration is off, so any difference would come from
    // the second.
    EXPECT_EQ(LostOn(match.server(), kVictim), lost);
}

/// Counts the server's results, and those that were more than a centimetre from the prediction.
class CorrectionCounter : public engine::NetworkEntityListener {
public:
    int results = 0;
    int corrected = 0;

    void OnCreate() override { entity()->AddListener(*this); }
    // The counter takes a call with resetState as the server's answer to a command, and passes
    // over the others. Result is then the server's position and LocalResult the one that the
    // client had predicted.
    void ExecuteCommand(engine::NetworkCommand& command, bool resetState) override {
        const auto& answered = static_cast<NetworkPlayerCommand&>(command);
        if (!resetState) return;
        ++results;
        corrected += engine::Distance(answered.Result.position, answered.LocalResult.position) > 0.01f;
    }
};

TEST(ReplicationTest, RunningAndDashingThroughTheForestIsPredicted) {
    LockstepMatch match({"TeamCaptureZone_1v1", "Map_Forest_CaptureZone_1", {{"Tovo", 1}, {"Tovo", 2}}, kOrdinaryLink});
    // The first call adds the component on the client, later ones find it again. The tests read a
    // number through it inside Do, because a reference would mean nothing on another peer.
    const auto counter = []() -> auto& { return Character(kActor).node().GetOrAdd<CorrectionCounter>(); };
    match.client(kActor).Do([counter] { counter(); });
    engine::Random random(3);
    for (int turn = 0; turn < 40; ++turn) {
        // A pull towards the middle that grows with the distance: 0.5 long at 25 from the centre,
        // against a random direction of length 1. The run strays but does not end up along the
        // map's edge.
        const Vec3 inwards = PositionOn(match.server(), kActor) * -0.02f;
        const Vec3 astray = engine::AngleAxis(random.Range(0.0f, 360.0f), engine::kUp) * engine::kForward;
        match.Steer(kActor, engine::Normalized(engine::Flattened(inwards + astray)));
        match.Run(random.Range(0.3f, 1.5f));
        match.Press(kActor, kSkill, {}, random.Range(0.05f, 0.3f));
    }
    const int results = match.client(kActor).Do([counter] { return counter().results; });
    // Makes sure that enough answers were compared for the one percent below to mean something.
    EXPECT_GT(results, 500);
    // One in a hundred may be off, rounded down: 850 results allow 8 corrections.
    EXPECT_LE(match.client(kActor).Do([counter] { return counter().corrected; }), results / 100);
}

TEST(ReplicationTest, BumpingIntoARunnerIsPredictedToo) {
    LockstepMatch match(Duel("Tovo", kSlowLink));
    Face(match, kVictim, 1.0f);
    // Added after Face, so that being put in place by the server does not count as a correction.
    match.client(kActor).Do([] { Character(kActor).node().Add<CorrectionCounter>(); });
    // The victim runs ahead at less than half the speed, so the actor catches up and keeps pushing
    // against a moving body.
    match.Steer(kVictim, engine::kRight * 0.4f);
    match.Steer(kActor, engine::kRight);
    match.Run(3.0f);
    // The actor has to be still behind, or it went through the victim and there was no bump to
    // predict.
    EXPECT_LT(PositionOn(match.server(), kActor).x, PositionOn(match.server(), kVictim).x) << "It is held up";
    EXPECT_LE(match.client(kActor).Do([] { return Character(kActor).node().Get<CorrectionCounter>()->corrected; }), 6);
}

TEST(ReplicationTest, ABlinkIsNotTakenBackWhileTheServerCatchesUp) {
    LockstepMatch match(Duel("Kovi", kSlowLink));
    Face(match, kVictim, 7.0f);
    float travelled = 0.0f;
    match.watch = [&] {
        // Progress along the lane as the actor's own screen shows it. From one look to the next it
        // may fall back by less than half a metre, far less than a blink that is undone.
        const float before = std::exchange(travelled, PositionOn(match.client(kActor), kActor).x - kLane.x);
        EXPECT_GT(travelled, before - 0.5f);
    };
    match.Press(kActor, kUltimate);
    match.Run(2.0f);
    // Without this a blink that never happened would pass, as nothing would be taken back.
    EXPECT_GT(travelled, 5.0f);
}

// As fast as a bot can fire them, so that the state id may go and come back between two packets.
TEST(ReplicationTest, AnOnlookerSeesEachOfSeveralBeamsInARow) {
    LockstepMatch match(Duel("Vessa", {.delayMs = 50}));
    Face(match, kVictim, 15.0f);
    int seen = 0;
    bool wasOn = false;
    match.watch = [&] {
        const bool isOn = match.client(kOnlooker).Do([] { return IsShowing("Attack/Beam"); });
        // Counts changes from off to on: off, on, on, off, on makes 2. The exchange stands on the
        // left of && so that it runs each time; on the right it would be skipped while the beam is
        // off.
        seen += !std::exchange(wasOn, isOn) && isOn;
    };
    const auto isOver = [] { return !Character(kActor).actionController->GetEquippedAction(kAttack)->isStarted(); };
    constexpr int kBeams = 6;
    for (int beam = 0; beam < kBeams; ++beam) {
        // Started on the server without a button press, and the next one as soon as the last is
        // over. That leaves the shortest gap in which two beams could look like one to the
        // onlooker.
        match.server().Do([] { Character(kActor).actionController->GetEquippedAction(kAttack)->Execute(); });
        ASSERT_TRUE(match.RunUntil([&] { return match.server().Do(isOver); }));
    }
    match.Run(1.0f);
    // Equality rules out both beams that ran together and beams that flickered.
    EXPECT_EQ(seen, kBeams);
}

/// What every peer must agree on once nobody does anything.
struct Condition {
    float hp;
    float speed;
    bool isInvisible;
    int statusEffects;
    int animationStates[2];
    bool isBeaming;

    // Compares the floats exactly, so hp or speed that are merely close count as a disagreement.
    bool operator==(const Condition&) const = default;
    friend void PrintTo(const Condition& c, std::ostream* out) {
        *out << fmt::format("hp {} speed {} invisible {} effects {} states {} {} beaming {}", c.hp, c.speed,
                            c.isInvisible, c.statusEffects, c.animationStates[0], c.animationStates[1], c.isBeaming);
    }
};

// Built from the peer's own copy. The number of effect objects is compared rather than their
// kinds, so one that was left over shows up.
Condition ConditionOf(GameCharacter& character) {
    const EntityAnimationController& animation = *character.animationController;
    return {character.hp(),
            character.speedMultiplier(),
            character.isInvisible,
            static_cast<int>(character.statusEffectController->createdEffectObjects().size()),
            {animation.GetCurrentState(0), animation.GetCurrentState(1)},
            character.node().GetInChildren<Laser>() != nullptr};
}

// Whether every hold that an ability puts on its user has been let go. Unlike Condition, which
// could agree on a stuck character, this demands one particular state.
bool IsFree(GameCharacter& character) {
    const auto& movement = *character.movementController.As<CharacterMovementController>();
    return movement.canControl && movement.canRotate && movement.lockedLookDirection() == Vec3() &&
           character.actionController->canControl && !character.isInvulnerable &&
           std::ranges::none_of(character.actionController->equippedActions,
                                [](const auto& action) { return action->isStarted(); });
}

TEST(ReplicationTest, AfterABrawlOnABadLinkAllAgreeAndNobodyIsStuck) {
    LockstepMatch match({.mode = "TeamCaptureZone_3v3",
                         .map = "Map_Forest_CaptureZone_1",
                         .seats = {{"Tovo", 1}, {"Serel", 2}, {"Kovi", 1}, {"Jaro", 2}, {"Vessa", 1}, {"Gorm", 2}},
                         .link = {.delayMs = 90, .jitterMs = 40, .lossPercent = 10}});
    engine::Random random(1);
    for (int round = 0; round < 2; ++round) {
        // Regeneration stays off so that hp is settled by the brawl alone, and each round begins
        // with the ultimates ready.
        match.server().Do([] {
            for (int seat = 0; seat < 6; ++seat) {
                Character(seat).autoRegenHp = false;
                Character(seat).setUltimateCharge(Character(seat).ultimateChargeMax());
            }
        });
        const auto anyWay = [&] {
            return engine::AngleAxis(random.Range(0.0f, 360.0f), engine::kUp) * engine::kForward;
        };
        // A ring of radius 2.5 round the middle, a sixth of a turn apart: seat 0 stands at z = 2.5
        // and seat 3 opposite at z = -2.5.
        for (int seat = 0; seat < 6; ++seat)
            match.Place(seat, engine::AngleAxis(60.0f * seat, engine::kUp) * Vec3(0, 0.5f, 2.5f));
        for (int press = 0; press < 120; ++press) {
            // The upper bound is left out, as it also has to be for the five slots below.
            const int seat = random.Range(0, 6);
            // The pull to the middle, 0.5, is stronger than the random part, 0.4, so each heading
            // leads at least a little inwards and the six stay within reach of one another.
            match.Steer(seat, anyWay() * 0.4f - engine::Normalized(PositionOn(match.server(), seat)) * 0.5f);
            // Three entries in five make the attack come up most, with the ultimate and the skill
            // at one in five each.
            const std::array slots{kAttack, kAttack, kAttack, kUltimate, kSkill};
            match.Press(seat, slots[random.Range(0, 5)], press % 4 == 0 ? anyWay() : Vec3(), 0.02f);
        }
        for (int seat = 0; seat < 6; ++seat) match.Steer(seat, {});
        match.Run(10.0f);  // The toggles run out of mp.

        for (int seat = 0; seat < 6; ++seat) {
            SCOPED_TRACE(fmt::format("Round {}, seat {}", round, seat));
            const auto condition = [seat] { return ConditionOf(Character(seat)); };
            const auto isFree = [seat] { return IsFree(Character(seat)); };
            // Freedom to act is asked of the server and of the seat's own client, the two that run
            // its controls. The other peers are held to the condition and the position below.
            EXPECT_TRUE(match.server().Do(isFree));
            EXPECT_TRUE(match.client(seat).Do(isFree));
            for (LockstepProcess& peer : match.peers()) {
                EXPECT_EQ(peer.Do(condition), match.server().Do(condition));
                EXPECT_THAT(PositionOn(peer, seat), IsNear(PositionOn(match.server(), seat), 0.05f));
            }
        }
    }
}

TEST(ReplicationTest, CommandsWithHugeNumbersStopNobodyElse) {
    using Input = NetworkPlayerCommandInput;
    LockstepMatch match(Duel("Tovo"));
    // With the view off, it does not add ordinary input from the client between the commands that
    // the test queues.
    match.client(kActor).Do([] { Character(kActor).node().Get<NetworkPlayerView>()->setEnabled(false); });
    const Vec3 start = PositionOn(match.server(), kActor);
    for (const auto field :
         {&Input::movementDirection, &Input::aimingDirection, &Input::lockedLookDirection, &Input::inputForce}) {
        // At 1e19 the squared length of the vector, 3e38, is just below the largest float of about
        // 3.4e38; at 3e38 each number is still finite but its square overflows to infinity. Each
        // of the four fields is tried with all three sizes.
        for (const float size : {1e9f, 1e19f, 3e38f}) {
            SCOPED_TRACE(size);
            int frame = 0;
            match.watch = [&] {
                // Hold and Up take turns, so the attack is released again and again with the huge
                // values in place. The captures are copies, as the lambda runs on the client.
                match.client(kActor).Do(
                    [field, size, button = ++frame % 2 == 0 ? GameInputButtonState::Up : GameInputButtonState::Hold] {
                        NetworkPlayerCommand command;
                        command.Input = {.buttonState_Action1 = button,
                                         .canRotate = true,
                                         .canControlMovement = true,
                                         .canControlAction = true,
                                         .playerMp = size};
                        // Written after the ordinary values, through a pointer to the member, so
                        // one vector at a time is huge. The mp is huge in each command.
                        command.Input.*field = Vec3(size);
                        Character(kActor).node().Get<engine::NetworkEntity>()->QueueInput(command);
                    });
            };
            match.Run(1.0f);
            // One bad number would spread through the physics to others, so the victim's client is
            // checked as well as the server.
            for (LockstepProcess* peer : {&match.server(), &match.client(kVictim)}) {
                ASSERT_TRUE(engine::IsFinite(PositionOn(*peer, kActor)));
                ASSERT_TRUE(peer->Do(GameCore::IsGameInProgress));
            }
        }
    }
    // Had the server dropped the commands, everything above would hold for nothing. The actor must
    // have moved because of them.
    EXPECT_GT(engine::Distance(PositionOn(match.server(), kActor), start), 1.0f) << "the commands did not run";
}

TEST(ReplicationTest, AForgedKillScoreOrFinishChangesNothing) {
    LockstepMatch match(Duel("Tovo"));
    // Static, so that lambdas without captures can reach it. It is both raised and read on the
    // onlooker's client.
    static int volleysHeard = 0;
    match.Run(1.0f);
    const Vec3 start = PositionOn(match.server(), kVictim);
    match.client(kOnlooker).Do(
        [] { NetworkGlobalEventListener::NetworkShutdownRequestEvent->Add([] { ++volleysHeard; }); });
    const auto forge = [] {
        GameCharacter& victim = Character(kVictim);
        support::SendForgeries(Character(kActor), victim);

        // And it runs the rules itself.
        victim.isOwner = Mode().isOwner = true;
        // Changes the actor's own copy of the match, which is why that client is not among the
        // peers asked below.
        victim.Kill(&Character(kActor));
        Mode().AddTeamScore(1, 99);
    };
    match.client(kActor).Do(forge);
    match.Run(2.0f);

    // The peers that must not have believed it. Each is asked about the match, the score, and the
    // victim's life, effects, hp and place.
    for (LockstepProcess* peer : {&match.server(), &match.client(kVictim), &match.client(kOnlooker)}) {
        EXPECT_TRUE(peer->Do(GameCore::IsGameInProgress));
        EXPECT_EQ(peer->Do([] { return Mode().GetTeamScore(1); }), 0);
        EXPECT_FALSE(peer->Do([] { return Character(kVictim).isDestroyed(); }));
        EXPECT_FALSE(peer->Do([] { return Character(kVictim).statusEffectController->HasEffect(Stun); }));
        EXPECT_GT(peer->Do([] { return Character(kVictim).hp(); }), 100.0f);
        EXPECT_THAT(PositionOn(*peer, kVictim), IsNear(start, 0.02f));
    }
    EXPECT_EQ(match.client(kOnlooker).Do([] { return volleysHeard; }), 1);
    EXPECT_EQ(match.server().Do([] { return engine::network().connections().size(); }), 3u) << "It was heard out";
}

// Serel dies with her beam on, which no animation is left to switch off.
TEST(ReplicationTest, EverybodySeesADeathItsScoreAndTheRespawn) {
    LockstepMatch match(Duel("Serel"));
    Face(match, kVictim, 8.0f);
    const auto isBeaming = [] { return IsShowing("Ultimate/Beam"); };
    match.Press(kActor, kUltimate);
    // The kill has to come while the onlooker sees the beam, or there would be nothing left on to
    // switch off.
    ASSERT_TRUE(match.RunUntil([&] { return match.client(kOnlooker).Do(isBeaming); }));
    match.server().Do([] { Character(kActor).Kill(&Character(kVictim)); });
    match.Run(1.0f);
    for (LockstepProcess& peer : match.peers()) {
        EXPECT_TRUE(peer.Do([] { return Character(kActor).isDestroyed(); }));
        // One second after the kill about 2.1 seconds remain, which puts the whole wait at some 3
        // seconds. The tolerance covers the delay of the link.
        EXPECT_NEAR(peer.Do([] { return Character(kActor).respawnCountdown(); }), 2.1f, 0.3f);
        EXPECT_EQ(peer.Do([] { return Mode().GetTeamScore(2); }), 1);
    }
    // Four seconds after the kill, so the respawn is over on each peer.
    match.Run(3.0f);
    for (LockstepProcess& peer : match.peers()) {
        EXPECT_TRUE(peer.Do([] { return Character(kActor).node().activeSelf(); }));
        EXPECT_EQ(LostOn(peer, kActor), 0.0f);
        EXPECT_THAT(PositionOn(peer, kActor), IsNear(Vec3(0.0f, 0.0f, -16.0f), 0.1f));
        EXPECT_FALSE(peer.Do(isBeaming));
    }
}

// The second of the map's zones, on the peer that asks.
CaptureZone& MiddleZone() { return *GameMapManager::CurrentMap<GameMapObject_TeamCaptureZone>()->captureZones[1]; }

TEST(ReplicationTest, ALateClientFindsZonesScoresTogglesAndTheDeadAsTheyAre) {
    // Keeps the four seats of the duel but plays them on a map with zones.
    LockstepMatch::Setup setup = Duel("Gorm");
    setup.mode = "TeamCaptureZone_2v2";
    setup.map = "Map_Forest_CaptureZone_1";
    LockstepMatch match(setup);
    match.Place(kActor, {2.0f, 0.5f, 0.0f});
    match.Run(2.0f);
    // Two seconds of standing there give 0.38. It shows that the capture had begun before the
    // onlooker leaves.
    EXPECT_NEAR(match.client(kVictim).Do([] { return MiddleZone().captureProgress(); }), 0.38f, 0.05f);
    // The skill and the kill fall into the rejoining, so the client has to learn of them from the
    // state it is given and not from having watched.
    match.Rejoin(kOnlooker, [&] {
        match.Press(kActor, kSkill);
        match.server().Do([] { Character(kVictim).Kill(); });
    });
    // Kept short on purpose of the checks: the state has to be there almost at once, and the
    // victim must not have respawned yet.
    match.Run(0.1f);

    LockstepProcess& late = match.client(kOnlooker);
    EXPECT_EQ(late.Do([] { return MiddleZone().controlTeam(); }), 1);
    EXPECT_GE(late.Do([] { return Mode().GetTeamScore(1); }), 2);
    EXPECT_EQ(late.Do([] { return Mode().endTime; }), match.server().Do([] { return Mode().endTime; }));
    // The ward shows that a running toggle came across, and hasControl that the client got its own
    // character back.
    EXPECT_TRUE(late.Do([] { return IsShowing("Skill/Ward") && Character(kOnlooker).hasControl; }));
    EXPECT_FALSE(late.Do([] { return Character(kVictim).node().activeSelf(); }));
    match.Run(3.0f);
    EXPECT_TRUE(late.Do([] { return Character(kVictim).node().activeSelf(); }));
}

// The base of team 2, which the actor of team 1 attacks.
GameEntity& NorthBase() { return *GameMapManager::CurrentMap<GameMapObject_TeamBaseDefense>()->GetTeamBase(2); }

TEST(ReplicationTest, ABaseIsWornDownForEverybodyAndItsFallEndsTheMatch) {
    LockstepMatch match({"TeamBaseDefense_1v1", "PrototypeMap_Forest_1", {{"Tovo", 1}, {"Tovo", 2}}, kOrdinaryLink});
    // The actor stands near the base and the victim at the other end of the map, out of the way of
    // the shots.
    match.Place(kActor, {0.0f, 0.0f, 15.0f});
    match.Place(kVictim, {0.0f, 0.0f, -15.0f});
    match.Run(1.0f);
    match.Press(kActor, kAttack);
    match.Run(1.0f);
    const auto lost = [] { return NorthBase().hpMax() - NorthBase().hp(); };
    EXPECT_GT(match.server().Do(lost), 0.0f);
    EXPECT_EQ(match.client(kVictim).Do(lost), match.server().Do(lost));

    // Leaves so little that a single attack fells the base, instead of wearing it down in full.
    match.server().Do([] { NorthBase().setHp(1.0f); });
    match.Press(kActor, kAttack);
    match.Run(1.0f);
    // Each client answers from its own session, so the same question has to give opposite results.
    const auto result = [] { return GameSessionManager::currentSession()->playerResultSummary().resultState; };
    EXPECT_TRUE(match.client(kVictim).Do([] { return NorthBase().isDestroyed(); }));
    EXPECT_EQ(match.client(kActor).Do(result), GameMatchResultState::Win);
    EXPECT_EQ(match.client(kVictim).Do(result), GameMatchResultState::Lose);
}

}  // namespace
}  // namespace kestrelfall
