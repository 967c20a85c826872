/*
 * Buys and claims things on the main menu's screens against a host that runs as its own process,
 * and compares what the screens show with what the backend reports and what the local game data
 * holds. The fixture starts the host, reads its address from its output and builds the game world
 * around it; each test then signs in, preloads and receives its grants before the menu opens.
 * Answers arrive while the world steps, so the helpers step it until a condition holds. Screen,
 * backend and local data need not change in the same step, which is why the tests wait for them
 * one by one.
 */
#include <gmock/gmock.h>

#include <fmt/core.h>

#include <chrono>
#include <regex>

#include "backend/platform/iap_manager.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/transactions/server_data_preloading_controller.h"
#include "backend/transactions/server_transactions.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/input/keys.h"
#include "engine/storage/files.h"
#include "engine/widgets/text.h"
#include "framework/helpers/ui_text.h"
#include "framework/views/state_machine_component.h"
#include "framework/views/view_navigation.h"
#include "support/online_match.h"
#include "support/pointers.h"
#include "support/process.h"
#include "support/test_world.h"
#include "support/wait.h"
#include "ui/menus/character_selection_panels.h"
#include "ui/menus/exp_reward_panels.h"
#include "ui/menus/gear_shop_panels.h"
#include "ui/menus/home_panels.h"
#include "ui/menus/kit/currency_field.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/kit/reward_list_view.h"
#include "ui/menus/material_shop_panels.h"
#include "ui/menus/shop_panels.h"

namespace kestrelfall {
namespace {

using engine::FindInScenes;

// Goes both into the host's settings file and into the game's own settings, so the two sides hold
// the same value.
constexpr std::string_view kAdminToken = "shopScreensAdminToken0123456789aZ";

/// The shop and the level rewards on the main menu, signed in to a real host whose economy holds the money.
class ShopScreensTest : public testing::Test {
protected:
    ShopScreensTest() {
        std::smatch found;
        // The host is a member and already runs when this body begins. The line needs a name of
        // its own because the match results point into it.
        const std::string line = host.WaitForLine("Backend at").value_or("");
        EXPECT_TRUE(std::regex_search(line, found, std::regex(R"(Backend at (\S+))"))) << line;
        world.emplace(engine::Options{.dataFolder = device.path(),
                                      .settings = {"VorqConfig.DevelopmentUrl=" + std::string(found[1]),
                                                   "VorqConfig.AdminAPIToken=" + std::string(kAdminToken)}});
    }

    /// Signs in and preloads, as the start-up does, grants what the test needs, and opens the main menu.
    void StartOnline(const std::vector<std::tuple<std::string, PlayerResourceType, int>>& grants) {
        world->Add<GameDataManager>();
        world->Add<VorqManager>();
        world->Step();
        bool isSignedIn = false;
        Authentication::Login([&](const LoginResponse&) { isSignedIn = true; }, {});
        StepUntil([&] { return isSignedIn; });
        auto& preload = world->Add<ServerDataPreloadingController>();
        preload.Start(preload.StartProcessing());
        StepUntil([&] { return preload.state() == ServerDataPreloadingController::State::Successful; });
        for (const auto& [id, type, adjustment] : grants) {
            // The host allows a ticket ten calls a second: a player never buys so much at once.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
            // Steps the world during the pause instead of sleeping, so the connection is still
            // served. The pause comes before each grant, the first included: three grants take at
            // least 2.1 seconds.
            StepUntil([&] { return std::chrono::steady_clock::now() >= until; });
            const auto grant = std::make_shared<ServerTransaction_AddResource>(id, type, adjustment);
            Run(grant);
            // At least, not exactly, because a player may start with some: 30000 Zelts granted
            // come on top of the starting quantity.
            StepUntil([&] { return Backend(id) >= adjustment; });
        }
        // The menu comes last, so its screens are first built with the preloaded data and the
        // grants in place.
        world->LoadScene("GameClient_MainMenu");
        world->Run(1.0f);
    }

    // The name serves twice, as the path of the button to click and as the name of the view that
    // must then be current. Only a view that is Ready counts as open.
    void Open(const std::string& screen) {
        support::Click(*world, screen);
        StepUntil([&] {
            const UIViewController* shown = UIViewManager::instance()->GetCurrentView();
            return shown && shown->node().name == screen && shown->viewState() == ViewState::Ready;
        });
    }

    void ShowTab(const std::string& tab) {
        support::Click(*world, "Tabs/" + tab);
        world->Run(0.3f);
    }

    void Run(const std::shared_ptr<Transaction>& transaction) {
        bool isDone = false;
        // Success and failure both end the wait; the state checked afterwards tells them apart and
        // brings the error text along.
        world->Add<engine::Component>().Start(
            TransactionHelper::ProcessTransaction(transaction, [&] { isDone = true; }, [&] { isDone = true; }));
        StepUntil([&] { return isDone; });
        ASSERT_EQ(transaction->state(), Transaction::State::Successful) << transaction->error().value_or("");
    }

    // The name of the node that the state machine shows, or an empty string while it has no state.
    // An empty look also passes a wait for "not Processing", so the tests check for "Successful"
    // after it.
    static std::string Look(const StateMachineComponent& states) {
        return states.currentState() ? states.currentState()->node().name : "";
    }

    // A timeout is recorded as a fatal failure but returns from this helper alone, so a test that
    // depends on the outcome asserts it after the wait.
    void StepUntil(const std::function<bool()>& condition) {
        ASSERT_TRUE(support::WaitFor(condition, [&] { world->Step(); }));
    }

    /// What the backend holds, as its notifications bring it.
    static int Backend(const std::string& id) { return VorqManager::registered()->GetPlayerResourceQuantity(id); }

    static void Answer(MessageBoxResult result) {
        MessageBox_Standard& box = MessageBoxComponent::messageBox();
        box.RaiseMessageBoxButtonSelectedEvent(result);
        box.CloseImmediately();
    }

    void WaitForBox(std::string_view title) {
        StepUntil([&] {
            // The instance may be null before the first box. The title matters as well as the
            // state, because one purchase shows several boxes in turn.
            const auto* box = MessageBox_Standard::instance();
            return box && box->viewState() == ViewState::Ready && box->title() == title;
        });
    }

    template <class Panel>
    static ShopProductListItem& Card(const std::string& productId) {
        // The panel must already be in a loaded scene. A product that is not listed throws its id,
        // which ends the test there and names what was looked for.
        const ShopProductListView& list = *FindInScenes<Panel>()->productListView;
        for (int index = 0; index < list.itemCount(); ++index) {
            if (ShopProductListItem* item = list.GetProductItemAt(index); item->productEntry()->id == productId)
                return *item;
        }
        throw std::invalid_argument(productId);
    }

    /// The host's settings, written before it starts.
    static const support::TemporaryFolder& Configured(const support::TemporaryFolder& folder) {
        // Called from the initializer of `host`, so the file is there when the process starts; the
        // folder is handed back to make that possible. All calls of a test come from one address,
        // hence the high limits per address. The doubled braces are fmt's way to write the braces
        // of the JSON.
        engine::storage::WriteFile(folder.path() / "settings.json",
                                   fmt::format(R"({{"AdminAPIToken": "{}", "RequestsPerSecondPerAddress": 1000,
                                                   "RequestBurstPerAddress": 1000}})",
                                               kAdminToken));
        return folder;
    }

    // The order of these members matters. The folders exist before the host that writes to them,
    // and the world, declared last, is destroyed first, while the host still runs.
    support::TemporaryFolder hostData, device;
    // Port 0 lets the system pick a free port for each service, so the address is known only from
    // what the host prints.
    support::Process host{{support::ProgramPath("kestrelfall-host").string(), "--data-dir",
                           Configured(hostData).path().string(), "--directory", "127.0.0.1:0", "--backend",
                           "127.0.0.1:0", "--storage", "127.0.0.1:0"}};
    // Optional because it needs the host's address, which the constructor's body has yet to read.
    std::optional<support::TestWorld> world;
};

TEST_F(ShopScreensTest, AnAgentAGearWithItsUpgradeAndAMaterialAreBoughtOnTheHostOnceEach) {
    StartOnline({{"Zelts", PlayerResourceType::Currency, 30000},
                 {"GearComponent", PlayerResourceType::Progression, 400},
                 {"MemoryCore", PlayerResourceType::Progression, 5}});
    Open("Shop");

    // An agent, confirmed and bought with Zelts; the second press on BUY does nothing.
    Card<ShopPanelController_Characters>("Hero_Kovi").TriggerPurchase();
    auto& confirmation = *PurchaseConfirmationViewController::instance();
    StepUntil([&] { return confirmation.viewState() == ViewState::Ready; });
    confirmation.StartTransaction();
    confirmation.StartTransaction();
    // Waits for any end of the transaction, so that a refusal shows at the assertion below and not
    // as a timeout.
    StepUntil([&] { return confirmation.transaction->state() != Transaction::State::Processing; });
    ASSERT_EQ(confirmation.transaction->state(), Transaction::State::Successful);
    const int zelts = support::StartingQuantity("Zelts") + 30000;
    // The agent costs 10000. Had the second press gone through as well, the balance would settle
    // at `zelts - 20000`.
    StepUntil([&] { return Backend("Zelts") == zelts - 10000; });
    EXPECT_FALSE(GameDataExtensions::IsCharacterLocked("Kovi"));
    confirmation.Close();
    auto& unlock = *CharacterUnlockViewController::instance();
    StepUntil([&] { return unlock.viewState() == ViewState::Ready; });
    unlock.CloseImmediately();

    // A gear, bought on the backend so that the next preload keeps it, then raised a level.
    ShowTab("Gear");
    auto& gears = *FindInScenes<ShopPanelController_Gears>();
    // Noted before the purchase, while this gear is still the selected product.
    const std::string gearId = gears.selectedListItem()->productEntry()->item->id;
    const int price = gears.selectedListItem()->productEntry()->price->value();
    gears.ProcessPurchase();
    gears.ProcessPurchase();
    // A transaction is `Successful` once the backend has answered, and the screen's look once its change is local.
    StepUntil([&] { return Look(*gears.stateController) != "Processing"; });
    ASSERT_EQ(Look(*gears.stateController), "Successful");
    // Both purchases so far are in this sum: with a gear at, say, 2500, the balance is 12500 below
    // `zelts`. A quantity of exactly 1 shows that the second call bought nothing.
    StepUntil([&] { return Backend("Zelts") == zelts - 10000 - price && Backend(gearId) == 1; });
    // The screen follows the gear into the local data, and offers its upgrade.
    StepUntil([&] { return gears.upgradePanelController->viewState() == ViewState::Ready; });
    gears.ProcessUpgrade();
    gears.ProcessUpgrade();
    StepUntil([&] { return Look(*gears.stateController) != "Processing"; });
    ASSERT_EQ(Look(*gears.stateController), "Successful") << gears.upgradeTransaction()->error().value_or("");
    // One upgrade makes level 2; a second one let through would make it 3.
    EXPECT_EQ(gears.upgradePanelController->equipmentEntry()->level, 2);
    EXPECT_EQ(gears.detailsPanelController->textLevel->text(), "LEVEL 2");

    // A material, exchanged after a yes.
    ShowTab("Materials");
    auto& materials = *FindInScenes<ShopPanelController_Materials>();
    // Selection goes by position, so the assertion below stops the test if the products come in
    // another order.
    materials.productListView->Select(1);
    ASSERT_EQ(materials.selectedProductEntry()->id, "GearComponent_MemoryCore");
    // Read afresh instead of derived from the grants, since the upgrade above may have spent some
    // of them.
    const int components = Backend("GearComponent");
    const int cores = Backend("MemoryCore");
    materials.PromptProcessExchange();
    WaitForBox("EXCHANGE");
    Answer(MessageBoxResult::Yes);
    // The transaction is asked for first: before the exchange begins the look is not "Processing"
    // either, and the wait would end at once.
    StepUntil(
        [&] { return materials.exchangeTransaction() && Look(*materials.transactionStateController) != "Processing"; });
    ASSERT_EQ(Look(*materials.transactionStateController), "Successful");
    StepUntil([&] { return Backend("GearComponent") == components - 100 && Backend("MemoryCore") == cores + 1; });
    const auto& stock = *materials.itemInventoryPanelController->itemInventoryListView;
    // The list follows the local data, later than the backend. The components are checked without
    // a wait of their own, so they must have changed by the time the cores have.
    StepUntil([&] { return stock.GetListItem("MemoryCore")->inventoryQuantity() == cores + 1; });
    EXPECT_EQ(stock.GetListItem("GearComponent")->inventoryQuantity(), components - 100);
    world->log.TakeErrors();
}

TEST_F(ShopScreensTest, AGoldZeltsPackGoesThroughTheStoreAndLevelRewardsAreClaimedInOrder) {
    StartOnline({{"PlayerLevel", PlayerResourceType::Progression, 3}});
    IAPManager& store = *IAPManager::instance();
    store.Initialize();  // As the start-up does after its sign-in.
    Open("Shop");
    ShowTab("Currency");
    StepUntil([&] { return store.isStoreReady(); });
    // The tab may have been filled before the store was ready, so its content is loaded again for
    // the store's prices. The card is looked up only afterwards, because a reload may replace it.
    FindInScenes<ShopPanelController_Currencies>()->LoadContent();
    ShopProductListItem& pack = Card<ShopPanelController_Currencies>("com.northwick.kestrelfall.premium1");
    EXPECT_EQ(pack.textInAppPurchasePrice->text(), "US$0.99") << "the store's own price";

    pack.TriggerPurchase();
    WaitForBox("Confirm Purchase");  // The store's own confirmation.
    Answer(MessageBoxResult::Yes);
    WaitForBox("PURCHASE COMPLETE");
    EXPECT_TRUE(store.TransactionReviews().empty()) << "each outcome is told once";
    // The rewards view is awaited only once this box is closed.
    MessageBox_Standard::instance()->Close();
    auto& obtained = *RewardsObtainViewController::instance();
    StepUntil([&] { return obtained.viewState() == ViewState::Ready; });
    ASSERT_EQ(obtained.rewards().size(), 1u);
    EXPECT_EQ(obtained.rewards()[0]->quantity, 50);
    const int gold = support::StartingQuantity("GoldZelts") + 50;
    StepUntil([&] { return Backend("GoldZelts") == gold; });
    // The pack reaches the local data, and every wallet on screen shows it.
    StepUntil([&] {
        auto& local = GameDataManager::gameData()->playerResources().currencies();
        return local.GetCurrency(CurrencyType::PremiumCurrency).value() == gold;
    });
    // The wallets are checked once, without a wait, so they get a moment to follow the local data.
    world->Run(0.2f);
    const auto wallets = engine::FindAllInScenes<PlayerCurrencyPanelController>();
    // Without this, a menu with no wallet at all would pass the loop below.
    ASSERT_FALSE(wallets.empty());
    for (const PlayerCurrencyPanelController* wallet : wallets) {
        ASSERT_TRUE(wallet->currencyField_PremiumCurrency && wallet->currencyField_PremiumCurrency->textValue);
        EXPECT_EQ(wallet->currencyField_PremiumCurrency->textValue->text(), std::to_string(gold));
    }
    obtained.CloseImmediately();

    // Back home and to the rewards: levels 2 and 3 are reached, and claimed one after the other.
    support::TapKey(*world, engine::Key::Escape);
    world->Run(0.5f);
    Open("Rewards");
    auto& track = *FindInScenes<ExpRewardGroupListView>();
    auto& panel = *FindInScenes<ExpRewardPanelController>();
    // The count after a claim is one more than the index of its group: 1 goes with group 0, and 2
    // with group 1.
    for (int claimed = 1; claimed <= 2; ++claimed) {
        track.GetGroupAt(claimed - 1)->TriggerClaim();
        track.GetGroupAt(claimed - 1)->TriggerClaim();
        StepUntil([&] { return Look(*panel.stateController) != "Processing"; });
        ASSERT_EQ(Look(*panel.stateController), "Successful");
        // In the second round the look may still be the "Successful" of the first, so it is the
        // count that shows that this claim has arrived.
        StepUntil([&] { return GameDataManager::gameData()->playerResources().claimedExpRewardCount() == claimed; });
        StepUntil([&] { return track.GetGroupAt(claimed - 1)->state() == ExpRewardListItemState::Claimed; });
    }
    // Leaves time for a claim from one of the second presses to arrive late, which would raise the
    // count above 2.
    world->Run(1.0f);
    EXPECT_EQ(GameDataManager::gameData()->playerResources().claimedExpRewardCount(), 2) << "two presses, one claim";
    EXPECT_EQ(track.GetGroupAt(2)->state(), ExpRewardListItemState::Locked);
    world->log.TakeErrors();
}

TEST_F(ShopScreensTest, AStorePackIsToldWhereItWasBoughtAndNotAgainOnTheNextPanel) {
    StartOnline({});
    IAPManager& store = *IAPManager::instance();
    store.Initialize();
    Open("Shop");
    StepUntil([&] { return store.isStoreReady(); });
    // `Open` does not fit here: the button is called "Older/Packs", but the view it leads to is
    // "StorePacks".
    support::Click(*world, "Older/Packs");
    StepUntil([&] {
        const UIViewController* shown = UIViewManager::instance()->GetCurrentView();
        return shown && shown->node().name == "StorePacks" && shown->viewState() == ViewState::Ready;
    });
    store.Purchase("com.northwick.kestrelfall.premium1");  // As its card's button does.
    WaitForBox("Confirm Purchase");
    Answer(MessageBoxResult::Yes);
    // This title differs from the currency tab's "PURCHASE COMPLETE", so it also shows which panel
    // told of the purchase.
    WaitForBox("Purchase Success");
    MessageBox_Standard::instance()->CloseImmediately();
    const int gold = support::StartingQuantity("GoldZelts") + 50;
    StepUntil([&] { return Backend("GoldZelts") == gold; });

    // The currency tab, which hears of every store outcome too, has nothing of it to tell.
    support::TapKey(*world, engine::Key::Escape);
    world->Run(0.5f);
    ShowTab("Currency");
    // That no box appears cannot be waited for, so the tab gets a full second in which it could
    // have raised one.
    world->Run(1.0f);
    const auto* box = MessageBox_Standard::instance();
    // Boxes share one instance, which the purchase above has used, so it exists by now and must
    // still be closed. The title in the message names whichever box came up instead.
    EXPECT_EQ(box->viewState(), ViewState::Closed) << box->title();
    EXPECT_TRUE(store.TransactionReviews().empty());
}

}  // namespace
}  // namespace kestrelfall
