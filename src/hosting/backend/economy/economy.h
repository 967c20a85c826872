#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/store/economy_store.h"

namespace kestrelfall::backend {

class Progression;
class Resources;
class StoreReceipts;

/// The paths of the economy: resources by type, the remote configuration, shop purchases (the currency shop and the
/// gear offers), gear upgrades, level-reward claims, store receipts and the administrator's grant. Every change is one
/// database transaction with the "ResourceUpdate"s that it queues, so nothing is charged without its goods.
class Economy {
public:
    /// `configuration` is the reply of `api::kConfig`, with the gear offers under "GearShop", which the host keeps to
    /// itself: the client sells gear from its own catalogue.
    Economy(ClientApi& api, Resources& resources, Progression& progression, StoreReceipts& receipts,
            std::string adminToken, const std::string& configuration);
    ~Economy();
    void AddRoutes();

    /// Grants every rule of `rules` (an array, each evaluated against what the account holds before any of them),
    /// inside the caller's database transaction. Experience rises through the levels of the served curve; a
    /// character, skin, pose or gear that is held already is not granted again. Answers
    /// false, having changed nothing that the caller must keep, when a change would leave a resource below 0.
    bool Grant(std::int64_t accountId, const engine::Json& rules, std::int64_t now);

private:
    struct Tables;

    Reply ResourcesOfType(Call& call);
    http::Response Configuration(Call& call);
    Reply BuyPackage(Call& call);
    Reply UpgradeGear(Call& call);
    Reply ClaimLevelReward(Call& call);
    Reply SellStoreProduct(Call& call);
    Reply ValidateGoogleReceipt(Call& call);
    Reply RefuseAppleReceipt(Call& call);
    Reply GrantAsAdministrator(Call& call);

    ClientApi& _api;
    EconomyStore _store;
    Resources& _resources;
    Progression& _progression;
    StoreReceipts& _receipts;
    const std::string _adminToken;
    std::string _configuration;
    std::unique_ptr<Tables> _tables;
};

}  // namespace kestrelfall::backend
