/*
 * Runs backend calls on demand from a component and keeps some of their results in its fields.
 * Most actions build a transaction and start its routine on this component, while AddResources
 * calls the SDK directly.
 */
#include "backend/transactions/test_server_api.h"

#include "backend/sdk/authentication.h"
#include "backend/transactions/server_transactions.h"
#include "content/resources/player_resources_game_data_map.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(TestServerAPI, engine::Component) {
    type.Method("GetConfig", &TestServerAPI::GetConfig);
    type.Method("SyncResources", &TestServerAPI::SyncResources);
    type.Method("ClaimProgressionRewards", &TestServerAPI::ClaimProgressionRewards);
}

void TestServerAPI::OnFirstFrame() { Authentication::Login(); }

void TestServerAPI::GetConfig() {
    // Both outcomes read the stored configuration, so after a failure the field shows whatever
    // Config still holds.
    Start(TransactionHelper::ProcessTransaction(
        std::make_shared<ServerTransaction_GetConfig>(), [this] { configData = Config::configData(); },
        [this] { configData = Config::configData(); }));
}

void TestServerAPI::SyncResources() {
    // Emptied before the load, so a failed one leaves no old entries; having no failure callback,
    // it does not touch the local data either.
    allResources.clear();
    const auto load = std::make_shared<ServerTransaction_GetAllResourcesByType>();
    Start(TransactionHelper::ProcessTransaction(load, [this, load] {
        allResources = load->allResources;
        PlayerResourcesGameDataLinker::SyncPlayerResourcesToGameData(&allResources, true);
    }));
}

void TestServerAPI::ClaimProgressionRewards() {
    const auto done = [] { engine::log::Info("Rewards claimed."); };
    Start(TransactionHelper::ProcessTransaction(std::make_shared<ServerTransaction_ClaimProgressionRewards>(), done,
                                                done));
}

void TestServerAPI::ShopPurchase(std::string packageName) {
    // The temporary pointer may go at once, as the routine holds its own.
    Start(std::make_shared<ServerTransaction_ShopPurchase>(std::move(packageName), "")->StartExecute());
}

void TestServerAPI::UpgradeGear(std::string gearResourceId) {
    // The transaction looks gear up by its associated id, so the resource id is translated first;
    // an unmapped id is passed on unchanged.
    const PlayerResourcesGameDataMapEntry* entry =
        PlayerResourcesGameDataLinker::GetDataMapEntryWithResourceId(gearResourceId);
    const auto done = [] { engine::log::Info("Gear upgraded."); };
    Start(TransactionHelper::ProcessTransaction(
        std::make_shared<ServerTransaction_UpgradeGear>(entry ? entry->associatedId : gearResourceId), done, done));
}

void TestServerAPI::AddResources(std::string resourceId, PlayerResourceType resourceType, int adjustment) {
    // No transaction is involved, so nothing here retries the call or schedules a ping.
    Admin::AddResource(std::move(resourceId), resourceType, adjustment);
}

}  // namespace kestrelfall
