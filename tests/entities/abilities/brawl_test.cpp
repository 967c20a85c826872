/*
 * Lets three fighters of different teams mash random buttons for a while, then checks that nobody
 * is left locked, in mid-action or at a broken position. Each round refreshes the fighters, mashes
 * for 90 frames, lets go of all buttons and waits before it looks. The random numbers start from a
 * fixed seed, so a failing round comes back on the next run.
 */
#include "engine/core/random.h"
#include "entities/abilities/ability_action.h"
#include "entities/arena.h"
#include "entities/motion/character_action_controller.h"
#include "entities/motion/character_movement_controller.h"

namespace kestrelfall {
namespace {

class BrawlTest : public ArenaTest {
protected:
    void Mash(GameCharacter& fighter) {
        TestPad& pad = PadOf(fighter);
        // Each button flips with a chance of one in ten per frame, so it stays up or down for ten
        // frames on average and both taps and long holds occur.
        for (bool& isHeld : pad.isHeld) {
            if (random.Value() < 0.1f) isHeld = !isHeld;
        }
        if (random.Value() < 0.1f)
            pad.aim = random.Value() < 0.7f ? engine::Vec3() : engine::Flattened(random.OnUnitSphere());
    }

    void Refresh(GameCharacter& fighter) {
        // Killing first ends whatever the last round left behind. The invulnerability is then
        // ended early so that hits count at once.
        fighter.Kill();
        fighter.Respawn(engine::Flattened(random.OnUnitSphere()) * 3.0f, engine::kNoRotation);
        fighter.EndRespawnInvulnerability();
        fighter.setUltimateCharge(100.0f);
    }

    static void ExpectAtRest(GameCharacter& fighter) {
        // Every slot is dereferenced, so the fighters here need an ability in each.
        for (const auto& action : fighter.actionController->equippedActions) {
            EXPECT_FALSE(action->isStarted()) << action->id;
        }
        const auto& movement = *fighter.movementController.As<CharacterMovementController>();
        EXPECT_TRUE(fighter.actionController->canControl && movement.canControl && movement.canRotate);
        EXPECT_FALSE(fighter.isInvulnerable || fighter.disableUltimateCharge);
        EXPECT_EQ(movement.lockedLookDirection(), engine::Vec3());
        EXPECT_TRUE(engine::IsFinite(fighter.node().position()));
    }

    engine::Random random{1};
};

TEST_F(BrawlTest, ButtonMashingLeavesNobodyStuck) {
    const std::array fighters{&AddFighter({"Combo", "Shell", "Dash", "Slam"}),
                              &AddFighter({"Shot", "Slam", "Blink", "Combo"}, {2, 0, 0}, 2),
                              &AddFighter({"Beam", "Blink", "Shell", "Dash"}, {-2, 0, 0}, 3)};
    // Stops at the first failing round, as a stuck fighter would fail the later ones too.
    for (int round = 0; round < 12 && !HasFailure(); ++round) {
        SCOPED_TRACE(round);
        for (GameCharacter* fighter : fighters) Refresh(*fighter);
        for (int frame = 0; frame < 90; ++frame, world.Step()) {
            for (GameCharacter* fighter : fighters) Mash(*fighter);
        }
        for (GameCharacter* fighter : fighters) PadOf(*fighter).isHeld = {};
        world.Run(2.5f);
        for (GameCharacter* fighter : fighters) ExpectAtRest(*fighter);
    }
}

}  // namespace
}  // namespace kestrelfall
