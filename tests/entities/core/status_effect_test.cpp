/*
 * Puts one fighter under status effects and checks them from three sides: what it may still do,
 * which events were raised and what became of the effect objects. Requests go through TryAdd,
 * which may refuse, while Add and Remove act past its guards. The fixture subscribes before a test
 * body begins, and Heard() hands over the names noted since its last call, so a check covers just
 * the steps before it.
 */
#include "entities/arena.h"
#include "entities/core/status_effect_controller.h"
#include "entities/core/status_effect_object.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/entity_movement_controller.h"
#include "framework/services/object_pool.h"

namespace kestrelfall {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum StatusEffectType;

class StatusEffectTest : public ArenaTest {
protected:
    StatusEffectTest() {
        // Keeps match time well away from zero, so that an end time worked out from a different
        // clock would be far off instead of passing by chance.
        match.clockOffset = 100.0f;
        Watch(effects.EffectAddedEvent, "added");
        Watch(effects.EffectRemovedEvent, "removed");
    }

    /// Can move, can act, is slowed.
    std::tuple<bool, bool, bool> condition() const {
        return {fighter.movementController->canControl, fighter.actionController->canControl,
                fighter.speedMultiplier() < 1.0f};
    }

    GameCharacter& fighter = AddFighter();
    StatusEffectController& effects = *fighter.statusEffectController;
};

TEST_F(StatusEffectTest, EachShippedEffectHoldsForItsTimeAtEverySize) {
    const struct {
        StatusEffectType type;
        std::tuple<bool, bool, bool> during;
    } cases[] = {{Stun, {false, false, false}}, {Bound, {false, true, false}}, {Slow, {true, true, true}}};
    for (const auto& [type, during] : cases) {
        for (const auto& [sizeName, size] : engine::kEnumMembers<StatusEffectSize>) {
            SCOPED_TRACE(fmt::format("{} {}", engine::EnumName(type), sizeName));
            effects.effectSize = size;
            effects.TryAdd(type, 0.25f);
            ASSERT_TRUE(effects.HasEffect(type));
            const StatusEffectObject& effect = *effects.GetEffectObject(type);
            EXPECT_THAT(effect.node().position(), support::IsNear(fighter.GetAnchorPosition(effect.positionAnchor)));

            // Control handed back by something else must not lift a stun or a bind: 0.2 s into an
            // effect of 0.25 s the restriction still has to hold. The next 0.1 s passes its end,
            // which also leaves the fighter free for the next size.
            fighter.EnableMovementControl();  // As an ability does when it ends.
            world.Run(0.2f);
            EXPECT_EQ(condition(), during);
            world.Run(0.1f);
            EXPECT_EQ(condition(), std::tuple(true, true, false));
        }
    }
}

TEST_F(StatusEffectTest, OnlyARequestThatEndsLaterExtendsAnEffect) {
    effects.TryAdd(Slow, 2.0f);
    const float slowed = fighter.speedMultiplier();
    world.Run(0.5f);
    // At 0.5 s this asks for an end at 1.5 s, before the running 2.0 s, and changes nothing. The
    // later request for 2 s moves the end to 2.5 s and is announced as "added" again, so the slow
    // is still there at 2.4 s and gone at 2.6 s.
    effects.TryAdd(Slow, 1.0f);
    EXPECT_THAT(Heard(), ElementsAre("added"));

    effects.TryAdd(Slow, 2.0f);
    world.Run(1.9f);
    EXPECT_THAT(Heard(), ElementsAre("added"));
    EXPECT_EQ(fighter.speedMultiplier(), slowed);
    world.Run(0.2f);
    EXPECT_THAT(Heard(), ElementsAre("removed"));
}

TEST_F(StatusEffectTest, ARefusedEffectCanStillBeMirrored) {
    const std::function<void(bool)> guards[] = {
        [&](bool on) { effects.setEnabled(!on); },
        [&](bool on) { effects.disableApplyStatusEffect = on; },
        [&](bool on) { fighter.isInvulnerable = on; },
        [&](bool on) { match.ChangeState(on ? GameState::Pending : GameState::InProgress); },
        [&](bool on) { effects.immunityList = {on ? Stun : Slow}; },
    };
    // Each guard is lifted again before the next is set, so one reason alone has to make TryAdd
    // refuse. Add takes its start time from the caller and gets through all of them.
    for (const auto& guard : guards) {
        guard(true);
        effects.TryAdd(Stun, 1.0f);
        EXPECT_THAT(Heard(), IsEmpty());
        effects.Add(Stun, match.MatchTime(), 1.0f);
        effects.Remove(Stun);
        EXPECT_THAT(Heard(), ElementsAre("added", "removed"));
        guard(false);
    }
}

TEST_F(StatusEffectTest, DeathReturnsEveryEffectToThePool) {
    for (const auto type : {Bound, Stun, Slow}) effects.TryAdd(type, 5.0f);
    effects.GetEffectObject(Bound)->node().DestroyNow();
    // Drops what was heard so far, so that the two removals below are those of Stun and Slow. The
    // object of Bound was destroyed outright and cannot go back to the pool, hence two pooled
    // objects for three effects.
    Heard();
    fighter.Kill();
    effects.TryAdd(Stun, 5.0f);
    EXPECT_THAT(Heard(), ElementsAre("removed", "removed"));
    EXPECT_EQ(ObjectPool::CountAllPooled(), 2);
    EXPECT_EQ(condition(), std::tuple(true, true, false));
}

TEST_F(StatusEffectTest, MissingContentAddsNothing) {
    effects.TryAdd(Undefined, 1.0f);
    EXPECT_THAT(world.log.TakeErrors(), ElementsAre("Failed to load status effect definition of Undefined"));

    // Takes out just the prefab for Large: the definition still loads, but it has nothing to
    // create at that size.
    StatusEffectResources::LoadStatusEffectDefinition(Stun)->effectPrefabLookup.Remove(StatusEffectSize::Large);
    effects.effectSize = StatusEffectSize::Large;
    effects.TryAdd(Stun, 1.0f);
    EXPECT_THAT(effects.createdEffectObjects(), IsEmpty());
}

}  // namespace
}  // namespace kestrelfall
