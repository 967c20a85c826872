#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "backend/sdk/mail_box.h"
#include "backend/sdk/vorq_server_notification.h"
#include "backend/sdk_fixture.h"
#include "backend/transactions/server_transactions.h"
#include "engine/scene/node.h"

namespace kestrelfall {
namespace {

using support::FakeBackend;

class TransactionsTest : public support::SdkTest {
protected:
    /// Runs it on the manager's node to its end, and answers the requests that it sent to `path`.
    std::size_t Run(const std::shared_ptr<Transaction>& transaction, const std::string& path) {
        bool isDone = false;
        manager->Start(
            TransactionHelper::ProcessTransaction(transaction, [&] { isDone = true; }, [&] { isDone = true; }));
        StepUntil([&] { return isDone; });
        return backend.ReceivedOn(path).size();
    }
};

TEST_F(TransactionsTest, ASpendingCallIsNeverRepeatedAfterATimeOutButARefusalIsRetried) {
    auto options = PointedAt(backend.url());
    options.settings.push_back("VorqConfig.Timeout=1");
    world.Restart(options);
    manager = &world.Add<VorqManager>();
    world.Step();
    const auto silent = [](const FakeBackend::Received&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return FakeBackend::Reply{200, "{}"};
    };
    const auto refusal = [](const FakeBackend::Received&) {
        return FakeBackend::Reply{400, R"({"errorCode":40012,"errorName":"InsufficientResources"})"};
    };
    const struct {
        const char* path;
        std::function<std::shared_ptr<Transaction>()> make;
        std::size_t callsAfterTimeOut;
    } cases[] = {
        {"Client/Shop/Buy", [] { return std::make_shared<ServerTransaction_ShopPurchase>("Zelts_Kovi", ""); }, 1},
        {"Client/Progression/Claim", [] { return std::make_shared<ServerTransaction_ClaimProgressionRewards>(); }, 1},
        // A read may be asked again.
        {"Client/Mailbox", [] { return std::make_shared<ServerTransaction_GetMails>(); }, 4},
    };
    for (const auto& each : cases) {
        backend.Serve(each.path, silent);
        const auto timedOut = each.make();
        const std::size_t afterTimeOut = Run(timedOut, each.path);
        EXPECT_EQ(afterTimeOut, each.callsAfterTimeOut) << each.path;
        EXPECT_EQ(timedOut->state(), Transaction::State::Failed) << each.path;

        backend.Serve(each.path, refusal);
        const auto refused = each.make();
        EXPECT_EQ(Run(refused, each.path) - afterTimeOut, 4u) << each.path << ": the first call and three retries";
        EXPECT_EQ(refused->state(), Transaction::State::Failed) << each.path;
        if (auto* shown = MessageBox_Standard::instance()) shown->CloseImmediately();
    }
    world.log.TakeErrors();
}

}  // namespace
}  // namespace kestrelfall
