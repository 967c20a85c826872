/*
 * Starts the local gear transactions on a component and lets game time pass, checking when the
 * gear slot changes and that it stays empty after a cancel. No backend is used: the fixture loads
 * the game data and adds one piece of gear to the inventory for the tests to equip.
 */
#include "backend/transactions/gear_transactions.h"
#include "content/playerdata/equipment_collection.h"
#include "content/playerdata/game_data_manager.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

class FakeTransactionTest : public support::WorldTest {
protected:
    FakeTransactionTest() {
        GameDataManager::Load();
        gear = std::make_shared<EquipmentEntry>("Gear_SunDial", 2);
        GameDataManager::gameData()->playerResources().inventory().AddItem(gear, 1);
    }

    static EntityGearSlots& Slots() { return GameDataManager::gameData()->playerResources().GetCharacterGears("Kovi"); }

    std::shared_ptr<Transaction> Run(std::shared_ptr<Transaction> transaction) {
        world.Add<engine::Component>().Start(transaction->StartExecute());
        return transaction;
    }

    std::shared_ptr<EquipmentEntry> gear;
};

TEST_F(FakeTransactionTest, EndsWithinASecondAndThenChangesTheLocalData) {
    const auto equip = Run(std::make_shared<FakeTransaction_EquipGear>("Kovi", gear, 3));
    std::vector<Transaction::State> seen;
    // Joins after the transaction was started, so of its states this listener hears only the final
    // one.
    equip->StateChangedEvent.Add([&](Transaction::State state) {
        seen.push_back(state);
        EXPECT_FALSE(Slots().GetEquipment(3)) << "the state changes before the data";
    });
    world.Run(0.05f);
    EXPECT_EQ(equip->state(), Transaction::State::Processing);
    // Makes 1.05 s in all, just over the second within which the transaction has to end.
    world.Run(1.0f);
    EXPECT_EQ(seen, (std::vector{Transaction::State::Successful}));
    EXPECT_EQ(Slots().GetEquipment(3), gear);

    Run(std::make_shared<FakeTransaction_UnequipGear>("Kovi", gear));
    world.Run(1.05f);
    EXPECT_FALSE(Slots().GetEquipment(3));
}

TEST_F(FakeTransactionTest, OneCancelledWhileItWaitsChangesNothing) {
    const auto equip = Run(std::make_shared<FakeTransaction_EquipGear>("Kovi", gear, 3));
    world.Step();
    equip->Cancel();
    // Long enough for an uncancelled transaction to finish, so an empty slot here shows that the
    // cancel held.
    world.Run(1.05f);
    EXPECT_EQ(equip->state(), Transaction::State::Cancelled);
    EXPECT_FALSE(Slots().GetEquipment(3));
}

}  // namespace
}  // namespace kestrelfall
