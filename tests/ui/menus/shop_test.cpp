/*
 * Plays the shop and the level rewards with simulated input and direct calls on the panels, then
 * checks wallet, inventory, unlocks and the dialogs that come up. Player data is set up before
 * Open or Enter, and the checks read it back from the shared game data once a transaction has
 * ended. Three tests also use a fake backend, whose replies decide whether a store receipt is
 * granted or refused, and follow the outcome through the store's reviews to the message box. Time
 * moves only when a test steps or runs the world, so calls made back to back meet the same state.
 * The last test needs no world and covers text functions alone.
 */
#include <atomic>
#include <thread>

#include "backend/platform/iap_manager.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/resources/reward_resources.h"
#include "content/resources/shop_resources.h"
#include "engine/core/json.h"
#include "engine/input/keys.h"
#include "engine/storage/files.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "framework/helpers/ui_text.h"
#include "framework/services/prefab_spawner.h"
#include "menu_fixture.h"
#include "support/pointers.h"
#include "ui/menus/character_selection_panels.h"
#include "ui/menus/exp_reward_panels.h"
#include "ui/menus/gear_shop_panels.h"
#include "ui/menus/kit/currency_field.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/kit/reward_list_view.h"
#include "ui/menus/material_shop_panels.h"
#include "ui/menus/older_shop_panels.h"
#include "ui/menus/shop_panels.h"

namespace kestrelfall {
namespace {

using namespace engine;
using support::FindWidget;

/// The shop and the rewards offline, on the shipped catalogs: every change is made by the local twins.
class ShopTest : public support::MenuTest {
protected:
    // Returns a reference to the live entry, looked up anew on each call. A test that needs an
    // earlier amount has to copy value() first, as the gear tests do.
    static CurrencyEntry& Wallet(CurrencyType type) {
        return GameDataManager::gameData()->playerResources().currencies().GetCurrency(type);
    }
    static Inventory& Owned() { return GameDataManager::gameData()->playerResources().inventory(); }

    /// Saves what the test has set up, and opens the screen from home.
    void Open(const std::string& screen) {
        Enter();
        // One string serves as both the path of the home button and the name of the view it opens,
        // so the two must match for any screen passed in.
        support::Click(world, screen);
        world.Run(0.5f);
        ASSERT_EQ(UIViewManager::instance()->GetCurrentView()->node().name, screen);
    }

    void ShowTab(const std::string& tab) {
        support::Click(world, "Tabs/" + tab);
        world.Run(0.3f);
    }

    static PurchaseConfirmationViewController& Confirmation() {
        return *PurchaseConfirmationViewController::instance();
    }

    /// The card of the catalog's product with that id.
    template <class Panel>
    static ShopProductListItem& Card(const std::string& productId) {
        // Needs the panel to be in the loaded scenes with its list already filled; the cards are
        // found through the list, so a product that is not listed counts as missing.
        const ShopProductListView& list = *FindInScenes<Panel>()->productListView;
        for (int index = 0; index < list.itemCount(); ++index) {
            ShopProductListItem* item = list.GetProductItemAt(index);
            // A slot may hold no item, so null is skipped before the product is read.
            if (item && item->productEntry()->id == productId) return *item;
        }
        // Throwing allows a reference as the result, and GoogleTest reports the uncaught exception
        // as a failure with the wrong id as its text.
        throw std::invalid_argument(productId);
    }

    /// The host's store: it sells whatever it is asked for, with a receipt in the Android store's form.
    void ServeStoreReceipts() {
        backend.Serve("Store/Google/Purchase", [](const support::FakeBackend::Received& request) {
            const std::string product = engine::Json::Parse(request.body)["productId"].AsString();
            // The receipt is nested as text: this object is dumped to a string, which goes with a
            // signature into the payload, which is dumped again and goes into the reply, dumped
            // once more. Leaving out one Dump would put an object where the other levels hold a
            // string. For product "p" the transaction id becomes "GPA.p".
            const std::string json =
                engine::Json(engine::Json::Object{{"productId", product}, {"purchaseToken", "e30.AAAA"}}).Dump();
            return support::FakeBackend::Reply{
                200, engine::Json(engine::Json::Object{
                                      {"Store", "GooglePlay"},
                                      {"TransactionID", "GPA." + product},
                                      {"Payload",
                                       engine::Json(engine::Json::Object{{"json", json}, {"signature", "x"}}).Dump()}})
                         .Dump()};
        });
    }

    void WaitForClosed(const ViewController& view) {
        // Steps until the state is reached rather than for a fixed time, so the length of the
        // closing animation does not matter.
        StepUntil([&] { return view.viewState() == ViewState::Closed; });
    }
};

TEST_F(ShopTest, TheShopOpensOnItsFirstTabWhateverWasShownAndEachTabShowsOnlyItsPanel) {
    SavedData();
    Open("Shop");
    auto& shop = *FindInScenes<MainPanelController_Shop>();
    // A panel counts as shown in any state but Closed, so one that is still on its way out is
    // listed too and makes the exact matches below fail.
    const auto shown = [&] {
        std::vector<std::string> names;
        for (const auto& panel : shop.shopPanels)
            if (panel->viewState() != ViewState::Closed) names.push_back(panel->node().name);
        return names;
    };
    EXPECT_THAT(shown(), testing::ElementsAre("Agents"));
    ShowTab("Materials");
    EXPECT_THAT(shown(), testing::ElementsAre("Materials"));
    // Toggle 3 goes with Materials and toggle 0 with Agents; the tab buttons have to follow the
    // panels, not just the click.
    EXPECT_TRUE(shop.shopPanelToggles[3]->isOn());
    EXPECT_FALSE(shop.shopPanelToggles[0]->isOn());

    support::TapKey(world, Key::Escape);
    world.Run(0.5f);
    support::Click(world, "Shop");
    world.Run(0.5f);
    // The shop is the same object as before the screen was left, so the first tab must be chosen
    // again on opening and not only when the shop is created.
    EXPECT_THAT(shown(), testing::ElementsAre("Agents"));
    EXPECT_TRUE(shop.shopPanelToggles[0]->isOn());
}

TEST_F(ShopTest, AnAgentBoughtWithZeltsIsChargedOnceHoweverOftenBuyIsPressedAndThenAnnounced) {
    SavedData().playerResources().currencies().AddCurrency(CurrencyType::StandardCurrency, 25000);
    Open("Shop");
    ShopProductListItem& card = Card<ShopPanelController_Characters>("Hero_Gorm");
    EXPECT_EQ(card.textName->text(), "Agent Gorm");
    EXPECT_TRUE(card.originalPriceField->node().activeSelf());
    EXPECT_EQ(card.originalPriceField->displayValue(), 56800);

    // The search starts at the card's own node, because the other cards may have a button at the
    // same path.
    support::Click(world, *card.node().Find("States/NotAcquired/Buy"));
    world.Run(0.4f);
    ASSERT_EQ(Confirmation().viewState(), ViewState::Ready);
    // The price to pay is 10000; the 56800 on the card is the original price and must not be
    // carried into the confirmation.
    EXPECT_EQ(Confirmation().priceField->displayValue(), 10000);
    EXPECT_THAT(Confirmation().textMessagePurchasePrompt->text(), testing::HasSubstr("Gorm"));
    EXPECT_EQ(StateOf(*Confirmation().transactionStateController), "Default");

    // No step comes between the two calls, so the second one meets the transaction of the first
    // while it is still processing.
    Confirmation().StartTransaction();
    Confirmation().StartTransaction();
    EXPECT_EQ(StateOf(*Confirmation().transactionStateController), "Processing");
    StepUntil([] { return Confirmation().transaction->state() == Transaction::State::Successful; });
    // One more step gives the view time to take over the state that the transaction has just
    // reached.
    world.Step();
    EXPECT_EQ(StateOf(*Confirmation().transactionStateController), "Successful");
    // 25000 less one price of 10000. Had the second call been charged as well, 5000 would be left.
    EXPECT_EQ(Wallet(CurrencyType::StandardCurrency).value(), 15000);
    EXPECT_FALSE(GameDataExtensions::IsCharacterLocked("Gorm"));

    auto& unlock = *CharacterUnlockViewController::instance();
    EXPECT_EQ(unlock.viewState(), ViewState::Closed) << "the announcement waits for the confirmation to close";
    // Return dismisses the confirmation. The test does nothing to open the announcement, so it has
    // to follow from that closing.
    support::TapKey(world, Key::Return);
    world.Run(0.6f);
    EXPECT_NE(unlock.viewState(), ViewState::Closed);
    EXPECT_EQ(StateOf(*dynamic_cast<ShopProductListItem_Item&>(card).itemStateController), "Acquired");

    // Pressing buy on what is owned does nothing.
    unlock.CloseImmediately();
    // Calls the card directly, since the Buy button used above belongs to the NotAcquired state
    // and the card is now in Acquired.
    card.TriggerPurchase();
    world.Step();
    EXPECT_EQ(Confirmation().viewState(), ViewState::Closed);
}

TEST_F(ShopTest, ACancelledPurchaseEndsCancelledAndChangesNothingAndTooLittleMoneyOnlySaysSo) {
    SavedData().playerResources().currencies().AddCurrency(CurrencyType::StandardCurrency, 12000);
    Open("Shop");
    Card<ShopPanelController_Characters>("Hero_Kovi").TriggerPurchase();
    world.Run(0.4f);
    Confirmation().StartTransaction();
    // The transaction is kept apart from the view, so that its final state can still be read after
    // the view has closed.
    const auto purchase = Confirmation().transaction;
    support::TapKey(world, Key::Escape);  // The cancel button of the purchase under way.
    WaitForClosed(Confirmation());
    world.Run(1.5f);  // Past the twin's longest delay.
    // Checked after the wait on purpose: a purchase that went through in spite of the cancel would
    // have changed the wallet and the lock by now.
    EXPECT_EQ(purchase->state(), Transaction::State::Cancelled);
    EXPECT_EQ(Wallet(CurrencyType::StandardCurrency).value(), 12000);
    EXPECT_TRUE(GameDataExtensions::IsCharacterLocked("Kovi"));
    EXPECT_EQ(CharacterUnlockViewController::instance()->viewState(), ViewState::Closed);

    // 12000 buys one agent at 10000; the next one is short, and the card tells so in a box.
    Card<ShopPanelController_Characters>("Premium_Vessa").TriggerPurchase();
    world.Run(0.4f);
    // The shortage is found before any confirmation opens, so only the message box may appear and
    // no transaction can be started.
    EXPECT_EQ(Confirmation().viewState(), ViewState::Closed);
    EXPECT_NE(MessageBox_Standard::instance()->viewState(), ViewState::Closed);
    EXPECT_EQ(MessageBox_Standard::instance()->title(), "NOT ENOUGH");
}

TEST_F(ShopTest, AGearIsBoughtOnceThenUpgradedUntilItsLastLevel) {
    GameData& saved = SavedData();
    // The stocks are large so that a shortage does not stop the upgrades below before the last
    // level is reached.
    saved.playerResources().currencies().AddCurrency(CurrencyType::StandardCurrency, 200000);
    saved.playerResources().inventory().AddItem(std::make_shared<ItemEntry>("GearComponent"), 100000);
    saved.playerResources().inventory().AddItem(std::make_shared<ItemEntry>("MemoryCore"), 10000);
    saved.playerResources().inventory().AddItem(std::make_shared<ItemEntry>("VelmiteProcessor"), 10000);
    Open("Shop");
    ShowTab("Gear");
    auto& panel = *FindInScenes<ShopPanelController_Gears>();
    ASSERT_TRUE(panel.selectedListItem());
    const std::string gearId = panel.selectedListItem()->equipmentEntry()->id;
    EXPECT_EQ(GearProductListView::GetGearCategory(gearId), GearCategory::Square)
        << "the list opens at the first shape";
    EXPECT_NE(panel.purchasePanelController->viewState(), ViewState::Closed);
    EXPECT_EQ(panel.upgradePanelController->viewState(), ViewState::Closed);

    const int before = Wallet(CurrencyType::StandardCurrency).value();
    // Two presses without a step between them must end in one purchase. The price is taken from
    // the selected item, so the check holds for whichever gear the catalog puts first.
    panel.ProcessPurchase();
    panel.ProcessPurchase();
    StepUntil([&] { return panel.purchaseTransaction()->state() == Transaction::State::Successful; });
    world.Run(0.3f);
    EXPECT_EQ(Wallet(CurrencyType::StandardCurrency).value(),
              before - panel.selectedListItem()->productEntry()->price->value())
        << "charged once";
    EXPECT_EQ(Owned().GetQuantityById(gearId), 1);
    EXPECT_NE(panel.upgradePanelController->viewState(), ViewState::Closed) << "the same selection now upgrades";
    EXPECT_EQ(panel.purchasePanelController->viewState(), ViewState::Closed);

    // The gear starts at level 1, so the first pass expects 2, and each pass presses twice but may
    // gain only one level. The entry is read again from the panel every time. The limit of 20
    // stops the loop if the last level is never reported.
    for (int level = 2; !panel.upgradePanelController->equipmentEntry()->IsLevelMax(); ++level) {
        ASSERT_LT(level, 20);
        panel.ProcessUpgrade();
        panel.ProcessUpgrade();
        // Waits for any end, not only for success, so that a failed upgrade gets to the assertion
        // below instead of being waited on.
        StepUntil([&] { return panel.upgradeTransaction()->state() != Transaction::State::Processing; });
        ASSERT_EQ(panel.upgradeTransaction()->state(), Transaction::State::Successful);
        EXPECT_EQ(panel.upgradePanelController->equipmentEntry()->level, level) << "one level a press";
        EXPECT_EQ(panel.detailsPanelController->textLevel->text(), "LEVEL " + std::to_string(level));
    }
    EXPECT_EQ(StateOf(*panel.upgradePanelController->stateController), "MaxLevel");
    EXPECT_FALSE(panel.upgradePanelController->buttonUpgrade->interactable);
    EXPECT_EQ(panel.upgradePanelController->upgradeItemListView->itemCount(), 0);
}

TEST_F(ShopTest, GearIsListedByShapeThenIdAndOwnedOnlyListsWhatThePlayerHas) {
    const auto catalog = ShopResources::ShopProductCatalog_Gears();
    ASSERT_TRUE(catalog);
    GearProductListView list;
    // Without a shape nothing is filtered out: all products come back, only in a new order, which
    // is why the sizes must agree.
    const auto ordered = list.FilterEquipmentProducts(catalog->products, std::nullopt);
    ASSERT_EQ(ordered.size(), catalog->products.size());
    const auto key = [](const std::shared_ptr<ShopProductEntry>& product) {
        // The cast to a reference throws if a product in this catalog is not an item. The pair
        // compares shapes first and looks at the ids only on a tie, so two squares are ordered by
        // id, while a square and a hexagon are ordered by shape alone.
        const auto& id = dynamic_cast<const ShopProductEntry_Item&>(*product).item->id;
        return std::pair{GearProductListView::GetGearCategory(id), id};
    };
    EXPECT_TRUE(std::ranges::is_sorted(ordered, {}, key));
    const auto hexagons = list.FilterEquipmentProducts(catalog->products, GearCategory::Hexagon);
    // Guards the loop below, which would pass without checking anything on an empty list.
    EXPECT_FALSE(hexagons.empty());
    for (const auto& product : hexagons) EXPECT_EQ(key(product).first, GearCategory::Hexagon);
    // Filtering has a side effect: the shape asked for stays in the list view as its current
    // filter.
    EXPECT_EQ(list.filterGearCategory, GearCategory::Hexagon);
}

TEST_F(ShopTest, MaterialsAreExchangedAfterAYesAndEachChangedStockRisesOrFallsOnce) {
    SavedData().playerResources().inventory().AddItem(std::make_shared<ItemEntry>("GearComponent"), 150);
    Open("Shop");
    ShowTab("Materials");
    auto& panel = *FindInScenes<ShopPanelController_Materials>();
    panel.productListView->Select(1);  // 100 gear components for a memory core.
    ASSERT_EQ(panel.selectedProductEntry()->id, "GearComponent_MemoryCore");
    EXPECT_TRUE(panel.itemExchangePanelController->buttonExchange->interactable);

    std::vector<Ref<Text>> popups;
    // All stock displays in the scenes get a listener, so a popup that is missing, doubled or
    // shown on the wrong stock changes the collected texts.
    for (auto* stock : FindAllInScenes<ItemInventoryListItem>()) {
        stock->quantityPopupPrefabSpawner->spawnedEvent.Add(
            [&popups](Node& popup, Vec3, Quat) { popups.emplace_back(popup.Get<Text>()); });
    }
    support::Click(world, "Exchange/Exchange");
    world.Run(0.4f);
    auto& box = MessageBoxComponent::messageBox();
    ASSERT_NE(box.viewState(), ViewState::Closed);
    box.Close();  // Any answer but yes does nothing.
    world.Run(1.5f);
    // Still null after the wait, so no exchange was even started; one that had begun and failed
    // would have left a transaction here.
    EXPECT_FALSE(panel.exchangeTransaction());

    support::Click(world, "Exchange/Exchange");
    world.Run(0.4f);
    support::Click(world, "Buttons/Yes");
    StepUntil([&] {
        // The transaction exists only after the yes has been handled, so the pointer is tested
        // before its state is read.
        return panel.exchangeTransaction() && panel.exchangeTransaction()->state() == Transaction::State::Successful;
    });
    world.Step();
    // 150 less 100 leaves 50, and one memory core is added. The popups must show the same two
    // changes, in either order, and 50 no longer covers the next 100.
    EXPECT_EQ(Owned().GetQuantityById("GearComponent"), 50);
    EXPECT_EQ(Owned().GetQuantityById("MemoryCore"), 1);
    std::vector<std::string> shown;
    for (const auto& popup : popups) shown.emplace_back(popup->text());
    EXPECT_THAT(shown, testing::UnorderedElementsAre("-100", "+1"));
    EXPECT_FALSE(panel.itemExchangePanelController->buttonExchange->interactable) << "50 are too few for another";
}

TEST_F(ShopTest, AScreenLeftWhileItsTransactionRunsChangesNothingAndTakesTheNextPress) {
    GameData& saved = SavedData();
    saved.playerResources().currencies().AddCurrency(CurrencyType::StandardCurrency, 200000);
    saved.playerResources().inventory().AddItem(std::make_shared<ItemEntry>("GearComponent"), 150);
    // Enough experience for level 2, which the claim of the first reward group at the end of this
    // test relies on.
    saved.playerProgression().SetExp(PlayerProgressionResources::levelCurve().GetExpToLevel(2));
    Open("Shop");
    ShowTab("Gear");
    auto& gears = *FindInScenes<ShopPanelController_Gears>();
    const std::string gearId = gears.selectedListItem()->equipmentEntry()->id;
    const int zelts = Wallet(CurrencyType::StandardCurrency).value();
    gears.ProcessPurchase();
    // One step gets the purchase going before the screen is left, so the cancel hits a running
    // transaction.
    world.Step();
    support::TapKey(world, Key::Escape);  // Home, with the purchase under way.
    world.Run(1.5f);
    EXPECT_EQ(gears.purchaseTransaction()->state(), Transaction::State::Cancelled);
    EXPECT_EQ(Wallet(CurrencyType::StandardCurrency).value(), zelts);
    EXPECT_EQ(Owned().GetQuantityById(gearId), 0);

    support::Click(world, "Shop");
    world.Run(0.5f);
    ShowTab("Gear");
    // Same panel object as before. Presses during a running purchase are ignored, so this one only
    // works if leaving the screen has really ended the first transaction.
    gears.ProcessPurchase();
    StepUntil([&] { return gears.purchaseTransaction()->state() == Transaction::State::Successful; });
    EXPECT_EQ(Owned().GetQuantityById(gearId), 1) << "the press after coming back buys";
    EXPECT_EQ(Wallet(CurrencyType::StandardCurrency).value(),
              zelts - gears.selectedListItem()->productEntry()->price->value());

    ShowTab("Materials");
    auto& materials = *FindInScenes<ShopPanelController_Materials>();
    materials.productListView->Select(1);  // 100 gear components for a memory core.
    // Goes straight to the exchange, without the question that the Exchange button asks first.
    materials.ProcessExchange();
    world.Step();
    ShowTab("Gear");
    world.Run(1.5f);
    EXPECT_EQ(Owned().GetQuantityById("GearComponent"), 150) << "another tab, and the exchange is off";
    ShowTab("Materials");
    // The product is selected again, so the test does not depend on the selection surviving the
    // change of tab.
    materials.productListView->Select(1);
    materials.ProcessExchange();
    StepUntil([&] { return materials.exchangeTransaction()->state() == Transaction::State::Successful; });
    EXPECT_EQ(Owned().GetQuantityById("MemoryCore"), 1);

    support::TapKey(world, Key::Escape);
    world.Run(0.5f);
    support::Click(world, "Rewards");
    world.Run(0.5f);
    auto& rewards = *FindInScenes<ExpRewardPanelController>();
    auto& track = *FindInScenes<ExpRewardGroupListView>();
    track.GetGroupAt(0)->TriggerClaim();
    world.Step();
    rewards.CloseImmediately();  // As the screen does with it when it closes.
    world.Run(1.5f);
    EXPECT_EQ(rewards.claimTransaction()->state(), Transaction::State::Cancelled);
    EXPECT_EQ(GameDataManager::gameData()->playerResources().claimedExpRewardCount(), 0);
    support::TapKey(world, Key::Escape);
    world.Run(0.5f);
    support::Click(world, "Rewards");
    world.Run(0.5f);
    track.GetGroupAt(0)->TriggerClaim();
    StepUntil([&] { return rewards.claimTransaction()->state() == Transaction::State::Successful; });
    // Two claims were started and one is counted: the cancelled one took nothing, and it did not
    // block the group for the second try.
    EXPECT_EQ(GameDataManager::gameData()->playerResources().claimedExpRewardCount(), 1);
}

TEST_F(ShopTest, LevelRewardsAreClaimedInOrderOncePerPressAndTheirAgentsAreShownOneByOne) {
    // A table whose first entry is empty, and whose second unlocks two agents.
    auto table = std::make_shared<ExpRewardTable>();
    table->expRewards.push_back(std::make_shared<ExpRewardEntry>());
    auto agents = std::make_shared<ExpRewardEntry>();
    for (const char* id : {"CharacterUnlockItem_Kovi", "CharacterUnlockItem_Vessa"})
        agents->rewards.push_back(std::make_shared<RewardEntry_Item>(std::make_shared<ItemEntry>(id), 1));
    table->expRewards.push_back(agents);
    // Taken from the table in use so far, so it has to be read before the next line puts the new
    // table in its place.
    table->expRewards.push_back(RewardResources::expRewardTable()->expRewards[0]);
    RewardResources::SetExpRewardTable(table);
    // Level 3 opens the first two of the three groups; the third stays locked throughout the test.
    SavedData().playerProgression().SetExp(PlayerProgressionResources::levelCurve().GetExpToLevel(3));
    Open("Rewards");

    auto& track = *FindInScenes<ExpRewardGroupListView>();
    ASSERT_EQ(track.itemCount(), 3) << "an empty entry gets a group too";
    const auto& children = track.listItemContainer->children();
    ASSERT_EQ(children.size(), 5u);
    // Three groups with one other child between neighbours make five children: the groups sit at
    // 0, 2 and 4, the others at 1 and 3. The size was asserted first because the loop indexes up
    // to 4.
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(children[index].Get<ExpRewardGroupListItem>() != nullptr, index % 2 == 0) << index;
    const auto states = [&] {
        std::vector<std::string> names;
        for (int index = 0; index < track.itemCount(); ++index)
            names.emplace_back(EnumName(track.GetGroupAt(index)->state()));
        return names;
    };
    // The second group is unlocked by level as well, but it cannot be claimed while the first is
    // open. Claims have to go in order, even past an entry that gives nothing.
    EXPECT_THAT(states(), testing::ElementsAre("Unlocked_Claimable", "Unlocked_NonClaimable", "Locked"));

    auto& panel = *FindInScenes<ExpRewardPanelController>();
    // The count after each claim is also the position of the group, so group 0 must bring it to 1
    // and group 1 to 2. The second press in each pass must not add to it.
    for (int expected = 1; expected <= 2; ++expected) {
        track.GetGroupAt(expected - 1)->TriggerClaim();
        track.GetGroupAt(expected - 1)->TriggerClaim();
        StepUntil([&] { return panel.claimTransaction()->state() != Transaction::State::Processing; });
        EXPECT_EQ(GameDataManager::gameData()->playerResources().claimedExpRewardCount(), expected);
    }
    EXPECT_THAT(states(), testing::ElementsAre("Claimed", "Claimed", "Locked"));

    auto& unlock = *CharacterUnlockViewController::instance();
    // Sets a window for the delay: still closed half a second after the claims, open a second
    // later.
    world.Run(0.5f);
    EXPECT_EQ(unlock.viewState(), ViewState::Closed) << "the agents come after a moment";
    world.Run(1.0f);
    ASSERT_NE(unlock.viewState(), ViewState::Closed);
    unlock.Close();
    // The short run lets the first announcement leave its Ready state, so that the Ready awaited
    // next is that of the second agent.
    world.Run(0.1f);
    StepUntil([&] { return unlock.viewState() == ViewState::Ready; });
    unlock.Close();
    world.Run(1.0f);
    EXPECT_EQ(unlock.viewState(), ViewState::Closed) << "two agents, two announcements";
    EXPECT_FALSE(GameDataExtensions::IsCharacterLocked("Vessa"));
}

TEST_F(ShopTest, TwoStoreOutcomesAreToldOneAfterTheOtherAndEachOnce) {
    // Two purchases that the store still holds from the last run: the backend grants one and refuses the other.
    const auto pending = [](const char* product) {
        const std::string json =
            engine::Json(engine::Json::Object{{"productId", product}, {"purchaseToken", "e30.AAAA"}}).Dump();
        const std::string payload = engine::Json(engine::Json::Object{{"json", json}, {"signature", "x"}}).Dump();
        // Has the same nested receipt as a purchase made in this run, with the product id beside
        // it. Both entries carry the transaction id GPA.1, and still two reviews are expected.
        return engine::Json(engine::Json::Object{
            {"productId", product},
            {"receipt", engine::Json(engine::Json::Object{
                                         {"Store", "GooglePlay"}, {"TransactionID", "GPA.1"}, {"Payload", payload}})
                            .Dump()}});
    };
    // Written before Initialize is called, so the store finds both purchases when it starts. The
    // test itself buys nothing.
    engine::storage::WriteFile(
        world.dataFolder() / StandInStore::PendingFileName,
        engine::Json(
            engine::Json::Object{{"pending", engine::Json::Array{pending("com.northwick.kestrelfall.premium2"),
                                                                 pending("com.northwick.kestrelfall.premium3")}}})
            .Dump());
    backend.Serve("Client/Billing/Google", [](const support::FakeBackend::Received& request) {
        // The product is recognised by its name anywhere in the request body: premium3 is refused,
        // and any other receipt is granted.
        if (request.body.find("premium3") != std::string::npos)
            return support::FakeBackend::Reply{400, R"({"errorCode": 40010, "errorName": "InvalidReceipt"})"};
        return support::FakeBackend::Reply{200, "{}"};
    });
    SavedData();
    Enter();
    SignIn();
    IAPManager& store = *IAPManager::instance();
    store.Initialize();
    StepUntil([&] { return store.TransactionReviews().size() == 2; });

    support::Click(world, "Shop");
    world.Run(0.5f);
    ShowTab("Currency");
    // The reviews leave the store as soon as the tab shows, before the boxes have been closed;
    // what is still to be told is no longer kept there.
    EXPECT_TRUE(store.TransactionReviews().empty()) << "taken, so that each is told once";
    auto& box = *MessageBox_Standard::instance();
    std::vector<std::string> told;
    for (int shown = 0; shown < 2; ++shown) {
        StepUntil([&] { return box.viewState() == ViewState::Ready; });
        told.push_back(box.title());
        world.Run(0.5f);
        EXPECT_EQ(box.title(), told.back()) << "a box tells one outcome until it is closed";
        box.Close();
        // Without waiting for Closed, the next pass could take the box just read for the second
        // outcome and record the same title twice.
        StepUntil([&] { return box.viewState() == ViewState::Closed; });
        world.Step();
    }
    // Either outcome may come first, so only the set of titles is fixed.
    EXPECT_THAT(told, testing::UnorderedElementsAre("PURCHASE COMPLETE", "PURCHASE FAILED"));
    world.Run(0.5f);
    EXPECT_EQ(box.viewState(), ViewState::Closed) << "nothing is told twice";
    world.log.TakeErrors();
}

TEST_F(ShopTest, AStoreOutcomeIsToldForItsOwnProductAfterThePlayerWentOnToAnother) {
    // The backend holds the receipt until the player has moved on.
    std::atomic<bool> isReceiptChecked = false;
    // The handler has to run on another thread than the test, which sets the flag later on; hence
    // the atomic. Until then the purchase stays unanswered.
    backend.Serve("Client/Billing/Google", [&](const support::FakeBackend::Received&) {
        while (!isReceiptChecked) std::this_thread::yield();
        return support::FakeBackend::Reply{200, "{}"};
    });
    ServeStoreReceipts();
    SavedData().playerResources().currencies().AddCurrency(CurrencyType::PremiumCurrency, 100);
    Enter();
    SignIn();
    IAPManager& store = *IAPManager::instance();
    store.Initialize();
    support::Click(world, "Shop");
    world.Run(0.5f);
    ShowTab("Currency");
    StepUntil([&] { return store.isStoreReady(); });
    auto& panel = *FindInScenes<ShopPanelController_Currencies>();
    // The tab was opened before the store was known to be ready, so the list is loaded again to
    // include the store's products. Cards are looked up only after this.
    panel.LoadContent();
    std::vector<std::string> acquired;
    for (const char* id : {"com.northwick.kestrelfall.premium1", "Premium_Zelts1"}) {
        // Both cards write to one list under their own id, so an outcome credited to the wrong
        // card shows up. The id is copied into the handler because the loop variable is gone when
        // the event fires.
        Card<ShopPanelController_Currencies>(id).productAcquiredEvent.Add([&acquired, id] { acquired.push_back(id); });
    }
    auto& box = *MessageBox_Standard::instance();

    Card<ShopPanelController_Currencies>("com.northwick.kestrelfall.premium1").TriggerPurchase();
    // The store's question and the purchase outcomes share this one box, so Ready alone does not
    // tell which of them is showing.
    StepUntil([&] { return box.viewState() == ViewState::Ready && box.title() == "Confirm Purchase"; });
    box.RaiseMessageBoxButtonSelectedEvent(MessageBoxResult::Yes);
    box.CloseImmediately();
    panel.processingViewController->CloseImmediately();  // "Waiting for the store…", closed by the player.
    Card<ShopPanelController_Currencies>("Premium_Zelts1").TriggerPurchase();
    world.Run(0.4f);
    // The selection has moved on while the first receipt is still unanswered. An outcome matched
    // to the current selection would now go to the wrong product.
    ASSERT_EQ(panel.selectedProductEntry()->id, "Premium_Zelts1");
    Confirmation().CloseImmediately();

    isReceiptChecked = true;
    StepUntil([&] { return box.viewState() == ViewState::Ready && box.title() == "PURCHASE COMPLETE"; });
    box.Close();
    auto& obtained = *RewardsObtainViewController::instance();
    StepUntil([&] { return obtained.viewState() == ViewState::Ready; });
    ASSERT_EQ(obtained.rewards().size(), 1u);
    EXPECT_EQ(obtained.rewards()[0]->quantity, 50) << "the pack's, not the Zelts'";
    // Only the pack was bought; the confirmation of the other product was closed unanswered, so
    // its card must not report anything.
    EXPECT_THAT(acquired, testing::ElementsAre("com.northwick.kestrelfall.premium1"));
    world.log.TakeErrors();
}

TEST_F(ShopTest, OfTheOutcomesThatWaitedForThePanelOnlyTheLatestOfAProductIsTold) {
    // Bought twice with no shop panel open: the first receipt is refused, the second granted.
    std::atomic<int> receipts = 0;
    backend.Serve("Client/Billing/Google", [&](const support::FakeBackend::Received&) {
        // The increment yields the count before this call: 0 for the first receipt, which is
        // refused, and 1 for the second, which is granted.
        if (receipts++ == 0) return support::FakeBackend::Reply{400, R"({"errorCode": 40010})"};
        return support::FakeBackend::Reply{200, "{}"};
    });
    ServeStoreReceipts();
    SavedData();
    Enter();
    SignIn();
    IAPManager& store = *IAPManager::instance();
    store.Initialize();
    StepUntil([&] { return store.isStoreReady(); });
    auto& box = *MessageBox_Standard::instance();
    for (std::size_t bought = 1; bought <= 2; ++bought) {
        store.Purchase("com.northwick.kestrelfall.premium1");
        StepUntil([&] { return box.viewState() == ViewState::Ready && box.title() == "Confirm Purchase"; });
        box.RaiseMessageBoxButtonSelectedEvent(MessageBoxResult::Yes);
        box.CloseImmediately();
        // Waiting for each review fixes the order, so the refusal is the older outcome and the
        // grant the newer. The store keeps both, 1 and then 2; the older one is dropped only when
        // the panel takes them.
        StepUntil([&] { return store.TransactionReviews().size() == bought; });
    }

    support::Click(world, "Shop");
    world.Run(0.5f);
    ShowTab("Currency");
    StepUntil([&] { return box.viewState() == ViewState::Ready; });
    EXPECT_EQ(box.title(), "PURCHASE COMPLETE");
    box.CloseImmediately();
    world.Run(1.0f);
    // A box opened for the older outcome within that second would have changed the title, so the
    // title is enough to show that it was never told.
    EXPECT_NE(box.title(), "PURCHASE FAILED") << "an outcome that a later one of its product replaced";
    EXPECT_TRUE(store.TransactionReviews().empty());
    world.log.TakeErrors();
}

TEST(ShopTexts, StoreTitlesLoseOnlyATrailingBracketAndOlderOffersReadInWords) {
    const std::pair<const char*, const char*> titles[] = {
        {"Relief Pack (Kestrelfall)", "Relief Pack"},
        {"Relief Pack", "Relief Pack"},
        {"Pack (big) of gold", "Pack (big) of gold"},
        {"Pack (a) (b)", "Pack (a)"},
        {"Pack ()", "Pack ()"},
    };
    // A bracket is removed only when it ends the title and has something in it. "Pack (a) (b)"
    // loses just "(b)" and the space before it, "Pack (big) of gold" does not end in a bracket,
    // and "Pack ()" stays whole.
    for (const auto& [title, shown] : titles) EXPECT_EQ(ShopProductListItem::StripTrailingParenthesis(title), shown);

    // A space goes before a capital inside the name, not before the first letter, so "Iap" stays
    // as it is.
    EXPECT_EQ(ShopPanelController_ShopOffers::SplitWords("GoldZelts"), "Gold Zelts");
    EXPECT_EQ(ShopPanelController_ShopOffers::SplitWords("GearComponent"), "Gear Component");
    EXPECT_EQ(ShopPanelController_ShopOffers::SplitWords("Iap"), "Iap");
    const ShopProduct offer("Premium_Gorm", "Agent Gorm", "388", "88", ShopCurrency::GoldZelts, 1, nullptr, true,
                            ShopProductContentType::Character, std::nullopt);
    // Of the two prices given, 388 and 88, the text quotes the second, and the currency's name
    // GoldZelts is split into words.
    EXPECT_EQ(ShopPanelController_ShopOffers::ConfirmationText(offer),
              "Do you want to purchase Agent Gorm for 88 Gold Zelts?");
}

}  // namespace
}  // namespace kestrelfall
