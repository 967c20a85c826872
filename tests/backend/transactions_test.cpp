/*
 * Drives transactions from start to end and checks their final state and side effects, first
 * against a fake HTTP backend and then offline on local game data. Both fixtures have a Run helper
 * that starts the transaction as a coroutine on a component and steps the world until one of its
 * two end callbacks fires. Since success and failure both end the wait, the tests read the outcome
 * from the transaction's state, the recorded states or the player's data. The backend test counts
 * requests per path to tell a retry from a single call; the offline tests compare money, items,
 * claim count and saves.
 */
#include <gmock/gmock.h>

#include <condition_variable>
#include <mutex>

#include "backend/sdk/mail_box.h"
#include "backend/sdk/vorq_server_notification.h"
#include "backend/sdk_fixture.h"
#include "backend/transactions/offline_transactions.h"
#include "backend/transactions/server_transactions.h"
#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/reward_resources.h"
#include "engine/scene/node.h"

namespace kestrelfall {
namespace {

using support::FakeBackend;

/// Holds the backend's replies back until it is opened, or destroyed.
class Gate {
public:
    // Opening here means that letting go of the last owner releases the flag even if a test leaves
    // before it calls Open itself.
    ~Gate() { Open(); }

    // Blocks the calling thread until the gate is open, and returns at once if it already is.
    // There is no way to close a gate again, so each case needs a new one.
    void Wait() {
        std::unique_lock lock(_mutex);
        // The predicate covers spurious wake-ups as well as an Open that came before this wait,
        // whose notification nobody would have heard.
        _opened.wait(lock, [this] { return _isOpen; });
    }
    void Open() {
        {
            // The flag changes under the mutex so that the change cannot fall between a waiter's
            // check of it and its going to sleep, which would lose the wake-up.
            const std::lock_guard lock(_mutex);
            _isOpen = true;
        }
        // Notifying after the lock is released lets a woken thread take the mutex without first
        // blocking on this one.
        _opened.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _opened;
    // Guarded by _mutex; it goes from false to true once and stays there.
    bool _isOpen = false;
};

class TransactionsTest : public support::SdkTest {
protected:
    /// Runs it on the manager's node to its end, and answers the requests that it sent to `path`.
    std::size_t Run(const std::shared_ptr<Transaction>& transaction, const std::string& path) {
        // Both callbacks set the same flag, so the return value says nothing about success;
        // callers look at the transaction's state for that.
        bool isDone = false;
        manager->Start(
            TransactionHelper::ProcessTransaction(transaction, [&] { isDone = true; }, [&] { isDone = true; }));
        StepUntil([&] { return isDone; });
        // The count covers what the backend has received on the path so far, including earlier
        // runs, so a second run on the same path has to subtract the first result.
        return backend.ReceivedOn(path).size();
    }
};

TEST_F(TransactionsTest, ASpendingCallIsNeverRepeatedAfterATimeOutButARefusalIsRetried) {
    auto options = PointedAt(backend.url());
    // A short limit makes the client give up soon, as the held replies would otherwise stall each
    // case for the full default wait.
    options.settings.push_back("VorqConfig.Timeout=1");
    world.Restart(options);
    // Run starts its coroutines through this pointer, so it has to be set to the manager that was
    // added after the restart.
    manager = &world.Add<VorqManager>();
    world.Step();
    // The backend answers only once the client has given up on it.
    const auto silentUntil = [](const std::shared_ptr<Gate>& gate) {
        // The handler captures the shared pointer by value, which keeps the gate alive for as long
        // as the handler exists, even after the loop has moved on.
        return [gate](const FakeBackend::Received&) {
            gate->Wait();
            return FakeBackend::Reply{200, "{}"};
        };
    };
    const auto refusal = [](const FakeBackend::Received&) {
        return FakeBackend::Reply{400, R"({"errorCode":40012,"errorName":"InsufficientResources"})"};
    };
    const struct {
        const char* path;
        std::function<std::shared_ptr<Transaction>()> make;
        // Expected requests after the silent phase: 1 means no retry, 4 means the first call and
        // three retries.
        std::size_t callsAfterTimeOut;
    } cases[] = {
        {"Client/Shop/Buy", [] { return std::make_shared<ServerTransaction_ShopPurchase>("Zelts_Kovi", ""); }, 1},
        {"Client/Progression/Claim", [] { return std::make_shared<ServerTransaction_ClaimProgressionRewards>(); }, 1},
        // A read may be asked again.
        {"Client/Mailbox", [] { return std::make_shared<ServerTransaction_GetMails>(); }, 4},
    };
    for (const auto& each : cases) {
        // A fresh gate for each case, because the one before was opened for good.
        const auto gate = std::make_shared<Gate>();
        backend.Serve(each.path, silentUntil(gate));
        const auto timedOut = each.make();
        const std::size_t afterTimeOut = Run(timedOut, each.path);
        // Opened only after the count was taken, so the client really had no answer while it ran;
        // opening lets the held handlers return before the path gets its next one.
        gate->Open();
        EXPECT_EQ(afterTimeOut, each.callsAfterTimeOut) << each.path;
        EXPECT_EQ(timedOut->state(), Transaction::State::Failed) << each.path;

        backend.Serve(each.path, refusal);
        const auto refused = each.make();
        // Shop/Buy goes from 1 request to 5 and Mailbox from 4 to 8, so the difference is 4 in
        // both, which shows that a refusal is retried even for calls that spend.
        EXPECT_EQ(Run(refused, each.path) - afterTimeOut, 4u) << each.path << ": the first call and three retries";
        EXPECT_EQ(refused->state(), Transaction::State::Failed) << each.path;
        // A box left open by this case would still be there when the next one runs.
        if (auto* shown = MessageBox_Standard::instance()) shown->CloseImmediately();
    }
    world.log.TakeErrors();
}

}  // namespace
}  // namespace kestrelfall

namespace kestrelfall {
namespace {

/// Offline: a new player on the shipped content, with no backend.
class OfflineTransactionsTest : public support::WorldTest {
protected:
    OfflineTransactionsTest() { world.Add<GameDataManager>(); }

    // Looks the data up on each call and dereferences it unchecked, which relies on the
    // constructor having added the GameDataManager.
    static PlayerResourcesData& owned() { return GameDataManager::gameData()->playerResources(); }

    /// Runs it to its end, and answers the states it went through.
    std::vector<Transaction::State> Run(const std::shared_ptr<Transaction>& transaction) {
        std::vector<Transaction::State> states;
        // Subscribed before the start so that the first change, to Processing, is recorded too.
        // The handler refers to this call's local vector and is not removed, so give each Run a
        // new transaction.
        transaction->StateChangedEvent.Add([&](Transaction::State state) { states.push_back(state); });
        bool isDone = false;
        world.Add<engine::Component>().Start(
            TransactionHelper::ProcessTransaction(transaction, [&] { isDone = true; }, [&] { isDone = true; }));
        // A transaction that does not end within the limit fails the test here, but the states
        // seen so far are still returned for the caller's comparison.
        EXPECT_TRUE(world.RunUntil([&] { return isDone; }, 2.0f));
        return states;
    }

    // Counts saves only in a test that subscribes to the saved event; elsewhere it stays 0.
    int saves = 0;
};

TEST_F(OfflineTransactionsTest, APurchaseAddsThenPaysAndSavesAndFailsWithoutChangeForWhatIsHeldOnce) {
    GameDataManager::GameDataSavedEvent().Add([this] { ++saves; });
    owned().currencies().GetCurrency(CurrencyType::StandardCurrency).setValue(5000);
    auto product = std::make_shared<ShopProductEntry_Item>();
    product->item = std::make_shared<EquipmentEntry>("Gear_FalconTalon");
    product->price = CurrencyEntry(CurrencyType::StandardCurrency, 1500);
    EXPECT_THAT(Run(std::make_shared<FakeTransaction_PurchaseItem>(product)),
                testing::ElementsAre(Transaction::State::Processing, Transaction::State::Successful));
    // 5000 less the price of 1500.
    EXPECT_EQ(owned().currencies().GetCurrency(CurrencyType::StandardCurrency).value(), 3500);
    EXPECT_EQ(owned().inventory().GetQuantityById("Gear_FalconTalon"), 1);
    EXPECT_EQ(saves, 1);

    // Two quick presses start two twins; the second finds the gear held and takes nothing.
    EXPECT_THAT(Run(std::make_shared<FakeTransaction_PurchaseItem>(product)),
                testing::ElementsAre(Transaction::State::Processing, Transaction::State::Failed));
    // The 3500 left would pay for another at 1500, so it is the gear already held, not the money,
    // that makes the second purchase fail.
    EXPECT_EQ(owned().currencies().GetCurrency(CurrencyType::StandardCurrency).value(), 3500);
    EXPECT_EQ(saves, 1);
}

TEST_F(OfflineTransactionsTest, EachTwinChecksAgainBeforeItChangesAnything) {
    const auto table = RewardResources::expRewardTable();
    // The second entry is used below, so a table with fewer than two must stop the test before the
    // index is read.
    ASSERT_TRUE(table && table->expRewards.size() > 1);
    owned().currencies().GetCurrency(CurrencyType::StandardCurrency).setValue(100);
    auto gear = std::make_shared<ShopProductEntry_Item>();
    gear->item = std::make_shared<EquipmentEntry>("Gear_StormCoil");
    gear->price = CurrencyEntry(CurrencyType::StandardCurrency, 2500);
    auto exchange = std::make_shared<ShopProductEntry_ItemExchange>();
    exchange->item = std::make_shared<ItemEntry>("MemoryCore");
    exchange->requiredItems = {{"GearComponent", 100}};
    // All four transactions are built before any runs, and building them succeeds; the refusal
    // comes while they are processed, after the state has become Processing. The text names the
    // case in a failure message.
    const std::pair<const char*, std::shared_ptr<Transaction>> refused[] = {
        {"a level not reached", std::make_shared<FakeTransaction_ClaimExpReward>(table->expRewards[1])},
        {"too little money", std::make_shared<FakeTransaction_PurchaseItem>(gear)},
        {"too few materials", std::make_shared<FakeTransaction_ExchangeItem>(exchange)},
        {"an upgrade past the last level",
         std::make_shared<FakeTransaction_UpgradeEquipment>(std::make_shared<EquipmentEntry>("Gear_StormCoil", 99))},
    };
    for (const auto& [what, transaction] : refused) {
        EXPECT_THAT(Run(transaction), testing::ElementsAre(Transaction::State::Processing, Transaction::State::Failed))
            << what;
    }
    // Checked once after all four runs, so a change by any of them shows up: the money is still
    // the 100 set above, against a price of 2500.
    EXPECT_EQ(owned().currencies().GetCurrency(CurrencyType::StandardCurrency).value(), 100);
    EXPECT_EQ(owned().claimedExpRewardCount(), 0);
    EXPECT_FALSE(owned().inventory().ContainsItem("Gear_StormCoil"));
    EXPECT_FALSE(owned().inventory().ContainsItem("MemoryCore"));
}

TEST_F(OfflineTransactionsTest, AClaimSetsTheCountByTheEntrysPlaceBeforeItsRewards) {
    const auto table = RewardResources::expRewardTable();
    ASSERT_TRUE(table && table->expRewards.size() > 1);
    // Gives the player the experience for level 2, without which the first entry could not be
    // claimed.
    GameDataManager::gameData()->playerProgression().SetExp(PlayerProgressionResources::levelCurve().GetExpToLevel(2));
    Run(std::make_shared<FakeTransaction_ClaimExpReward>(table->expRewards[0]));
    // The first entry has index 0, so the count becomes 0 + 1 = 1.
    EXPECT_EQ(owned().claimedExpRewardCount(), 1);
    EXPECT_TRUE(owned().inventory().ContainsItem("Gear_FalconTalon"));
    // A newly made entry is a different object from those in the table, so no place can be found
    // for it and the claim fails.
    EXPECT_THAT(Run(std::make_shared<FakeTransaction_ClaimExpReward>(std::make_shared<ExpRewardEntry>())),
                testing::ElementsAre(Transaction::State::Processing, Transaction::State::Failed));
    EXPECT_EQ(owned().claimedExpRewardCount(), 1) << "an entry that is not in the table changes nothing";
}

}  // namespace
}  // namespace kestrelfall
