/*
 * Checks the gear screen from the list of owned gear to the data behind it: choosing a slot
 * filters the list, choosing a gear fills the details, and equip or unequip starts a transaction
 * whose end updates slot, list and details together. The first test works offline, the second
 * against a served backend, which must accept a change before the local data takes it. Own() has
 * to run before Open(), so that the gear is there when the screen is made. The last test stands
 * apart and sorts plain entries.
 */
#include "backend/transactions/transaction.h"
#include "content/playerdata/equipment_collection.h"
#include "engine/widgets/text.h"
#include "support/pointers.h"
#include "ui/menus/gear_customization_view_controller.h"
#include "ui/menus/menu_fixture.h"

namespace kestrelfall {
namespace {

using namespace engine;
using support::FindWidget;

class GearScreenTest : public support::MenuTest {
protected:
    /// Owns two square gears and a hexagon one; a new player's slots are empty.
    static void Own() {
        Inventory& inventory = SavedData().playerResources().inventory();
        inventory.AddItem(std::make_shared<EquipmentEntry>("Gear_StormCoil", 2), 1);
        inventory.AddItem(std::make_shared<EquipmentEntry>("Gear_FalconTalon", 3), 1);
        inventory.AddItem(std::make_shared<EquipmentEntry>("Gear_WardenSigil", 1), 1);
    }

    GearCustomizationViewController& Open() {
        Enter();
        UIViewManager::instance()->SwitchView("Gear");
        world.Run(0.5f);
        // The cast gives null when another kind of screen is in front. The accessors below go
        // through this pointer, so they can be used only after Open().
        screen = dynamic_cast<GearCustomizationViewController*>(UIViewManager::instance()->GetCurrentView());
        return *screen;
    }

    // Reads the player's data and not the widgets, so a test can tell a change in the data from
    // one that is only displayed.
    static EntityGearSlots& Slots() {
        return GameDataManager::gameData()->playerResources().GetCharacterGears(
            PlayerCharactersData::DefaultPlayerCharacterId);
    }
    EquipmentDetailsPanelController& details() { return *screen->gearDetailsPanelController; }
    EquipmentListView& owned() { return *screen->gearInventoryPanelController->equipmentListView; }
    // Writes each listed gear as id and level, such as "Gear_StormCoil 2", in the order of the
    // list, so that one comparison covers filter, order and level.
    std::vector<std::string> OwnedIds() {
        std::vector<std::string> ids;
        for (const auto& item : owned().listItems()) {
            const auto& entry = dynamic_cast<EquipmentListItem&>(*item).equipmentEntry();
            ids.push_back(entry->id + " " + std::to_string(entry->level));
        }
        return ids;
    }
    Node& SlotAt(int index) { return screen->gearSummaryPanelController->gearSlotListView->GetItemAt(index)->node(); }
    std::string Status() { return StateOf(*screen->stateController); }

    GearCustomizationViewController* screen = nullptr;
};

TEST_F(GearScreenTest, OfflineGearIsPutOnAndTakenOffOnceAPressAtATime) {
    Own();
    Open();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->gearSummaryPanelController->gearSlotListView->itemCount(), 4);
    EXPECT_EQ(screen->selectedSlotIndex(), 0);
    // Three gears are owned and two are listed: the hexagon one does not fit this slot. Falcon
    // comes before Storm.
    EXPECT_EQ(OwnedIds(), (std::vector<std::string>{"Gear_FalconTalon 3", "Gear_StormCoil 2"}))
        << "the square slot lists the square gear, by id";
    EXPECT_EQ(owned().selectedItemIndex(), 0) << "an empty slot highlights the first gear";
    EXPECT_EQ(details().state(), EquipmentDetailsPanelController::State::Equippable);
    EXPECT_EQ(FindWidget("Details/Shown/Name").Get<Text>()->text(), "Falcon Talon");

    support::Click(world, owned().GetItemAt(1)->node());
    EXPECT_EQ(screen->selectedEquipmentEntry()->id, "Gear_StormCoil");
    support::Click(world, "Equippable/Equip");
    EXPECT_EQ(Status(), "Processing");
    const auto first = screen->transaction_EquipGear();
    screen->ProcessEquip();
    // Unequip is held back too while an equip is at work, which is why its transaction is still
    // null below.
    screen->ProcessUnequip();
    EXPECT_EQ(screen->transaction_EquipGear(), first) << "a second press while it works does nothing";
    EXPECT_FALSE(screen->transaction_UnequipGear());

    world.Run(1.1f);
    EXPECT_EQ(Status(), "Successful");
    ASSERT_TRUE(Slots().GetEquipment(0));
    EXPECT_EQ(Slots().GetEquipment(0)->id, "Gear_StormCoil");
    // Kept as a reference until after the unequip, so the list must update this item in place and
    // not make a new one.
    const auto& slot =
        dynamic_cast<GearSlotListItem&>(*screen->gearSummaryPanelController->gearSlotListView->GetItemAt(0));
    EXPECT_FALSE(slot.isEmpty()) << "the slot follows the data";
    EXPECT_TRUE(slot.node().Find("EquippedFlash")) << "and flares";
    // A gear already in the slot cannot be equipped again, and the details offer to take it off
    // instead.
    EXPECT_EQ(details().state(), EquipmentDetailsPanelController::State::NonEquippable);
    EXPECT_TRUE(FindWidget("NonEquippable/Unequip").activeInHierarchy());
    EXPECT_TRUE(dynamic_cast<EquipmentListItem&>(*owned().GetItemAt(1)).equipStateIndicator->activeSelf());

    support::Click(world, "NonEquippable/Unequip");
    world.Run(1.1f);
    EXPECT_FALSE(Slots().GetEquipment(0));
    EXPECT_TRUE(slot.isEmpty());
    EXPECT_EQ(details().state(), EquipmentDetailsPanelController::State::Equippable);

    // The next slot takes hexagon gear and lists the one owned. The slot after it fits none of the
    // three, so list, highlight and details all go empty.
    support::Click(world, SlotAt(1));
    EXPECT_EQ(OwnedIds(), (std::vector<std::string>{"Gear_WardenSigil 1"}));
    support::Click(world, SlotAt(2));
    EXPECT_TRUE(OwnedIds().empty());
    EXPECT_FALSE(screen->selectedEquipmentEntry());
    EXPECT_EQ(details().state(), EquipmentDetailsPanelController::State::Empty);
    screen->ProcessEquip();
    // The screen keeps its last transaction after it has ended, so "nothing happened" means that
    // it is still the first one, not that it is null.
    EXPECT_FALSE(screen->transaction_EquipGear() != first) << "with nothing highlighted, equip does nothing";

    // Leaves the screen and comes back, to show that the slots listen to the data again after
    // having been closed. The equip below takes the first gear, highlighted without a click.
    UIViewManager::instance()->SwitchToPreviousView();
    world.Run(0.5f);
    UIViewManager::instance()->SwitchView("Gear");
    world.Run(0.5f);
    support::Click(world, SlotAt(0));
    screen->ProcessEquip();
    world.Run(1.1f);
    EXPECT_FALSE(
        dynamic_cast<GearSlotListItem&>(*screen->gearSummaryPanelController->gearSlotListView->GetItemAt(0)).isEmpty())
        << "shown again, the slots follow the data again";
}

TEST_F(GearScreenTest, WithTheBackendLinkedTheAccountDataChangesFirstAndAFailureChangesNothing) {
    Own();
    Open();
    // From here on an equip goes to the backend first.
    SignIn();

    backend.Serve("Client/Profile/UpdateAccountData", 500, "");
    screen->ProcessEquip();
    // Waits for the outcome and not for a fixed time, because the retries come one after another
    // before the screen gives up.
    StepUntil([&] { return Status() == "Failed"; });
    EXPECT_FALSE(Slots().GetEquipment(0)) << "a refused change stays off the local data";
    // Every answer is a 500, so the first call is followed by three more: 1 + 3 = 4.
    EXPECT_EQ(backend.ReceivedOn("Client/Profile/UpdateAccountData").size(), 4u) << "the first call and three retries";

    backend.Serve("Client/Profile/UpdateAccountData", 200, R"({"AccountId":1000000001})");
    // Pressed again straight from the failed state, which must not block a new attempt.
    screen->ProcessEquip();
    StepUntil([&] { return Status() == "Successful"; });
    // The last request has to name the gear, so the change itself was sent and not merely some
    // update.
    EXPECT_NE(backend.ReceivedOn("Client/Profile/UpdateAccountData").back().body.find("Gear_FalconTalon"),
              std::string::npos);
    ASSERT_TRUE(Slots().GetEquipment(0));
    EXPECT_EQ(Slots().GetEquipment(0)->id, "Gear_FalconTalon");
    world.log.TakeErrors();
}

TEST(EquipmentListViewTest, SortsByIdThenLevelThenCopy) {
    const auto make = [](std::string id, int level, int copy) {
        auto entry = std::make_shared<EquipmentEntry>(std::move(id), level);
        entry->inventoryInstanceId = copy;
        return entry;
    };
    // The two entries with id A and level 1 differ only in their copy number, and the one of level
    // 3 has the lowest copy number, 0.
    std::vector<EquipmentPointer> entries{make("B", 1, 0), make("A", 3, 0), make("A", 1, 2), make("A", 1, 1)};
    EquipmentListView::Sort(entries);
    std::vector<std::string> keys;
    for (const auto& entry : entries) keys.push_back(entry->inventoryKey() + "@" + std::to_string(entry->level));
    // A key is the id and the copy number, with the level added after the @. A_0@3 comes after
    // A_2@1 because level counts before copy; with copy first it would lead the list.
    EXPECT_EQ(keys, (std::vector<std::string>{"A_1@1", "A_2@1", "A_0@3", "B_0@1"}));
}

}  // namespace
}  // namespace kestrelfall
