#include "hosting/backend/economy/economy.h"

#include <fmt/core.h>

#include <algorithm>

#include "backendschema/endpoints.h"
#include "engine/core/log.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/economy/progression.h"
#include "hosting/backend/economy/resources.h"
#include "hosting/backend/economy/rules.h"
#include "hosting/backend/economy/store_receipts.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {

using engine::Json;

namespace {

constexpr std::string_view kClaimCount = "ExpRewardClaimCount";

const Json& ArrayOr(const Json& json, std::string_view name) {
    static const Json empty(Json::Array{});
    const Json* found = json.Find(name);
    return found && found->isArray() ? *found : empty;
}

}  // namespace

struct Economy::Tables {
    /// Package name to {"Cost", "Item"}: the currency shop and the gear offers.
    std::map<std::string, Json, std::less<>> packages;
    /// Store product id to what it grants.
    std::map<std::string, Json, std::less<>> storeProducts;
    /// Entry L is the cost of the step from gear level L; entry 0 is none.
    std::vector<Json> gearSteps;
    /// Entry i: the reward of reaching level i + 2, for each level that the curve reaches.
    std::vector<Json> levelRewards;
};

Economy::Economy(ClientApi& api, Resources& resources, Progression& progression, StoreReceipts& receipts,
                 std::string adminToken, const std::string& configuration)
    : _api(api),
      _store(api.database()),
      _resources(resources),
      _progression(progression),
      _receipts(receipts),
      _adminToken(std::move(adminToken)),
      _tables(std::make_unique<Tables>()) {
    Json served = Json::Parse(configuration);
    if (!served.isObject()) served = Json(Json::Object{});
    for (const char* shop : {"NormalShop", "GearShop"}) {
        if (const Json* found = served.Find(shop); found && found->isObject())
            for (const auto& [name, package] : found->members()) _tables->packages.insert_or_assign(name, package);
    }
    if (const Json* found = served.Find("InAppPurchaseShop"); found && found->isObject())
        for (const auto& [name, items] : found->members()) _tables->storeProducts.insert_or_assign(name, items);
    for (const Json& step : ArrayOr(served, "GearUpgradeCost").items()) _tables->gearSteps.push_back(step);
    // The curve's end closes the table: past the last level there is no reward to reach.
    for (const Json& level : ArrayOr(served, "ProgressionRewards").items()) {
        if (std::ssize(_tables->levelRewards) + 2 > _progression.lastLevel()) break;
        _tables->levelRewards.push_back(ArrayOr(level, "Rewards"));
    }
    // What the host keeps to itself stays out of the reply.
    Json reply(Json::Object{});
    for (const auto& [key, value] : served.members())
        if (key != "GearShop") reply.Set(key, value);
    _configuration = reply.Dump();
}

Economy::~Economy() = default;

bool Economy::Grant(std::int64_t accountId, const Json& rules, std::int64_t now) {
    const auto quantityOf = [&](std::string_view id) { return _resources.Quantity(accountId, id); };
    std::vector<rules::Adjustment> changes;
    for (const Json& rule : rules.isArray() ? rules.items() : Json::Array{}) {
        auto change = rules::Evaluate(rule, quantityOf, now);
        if (!change || change->amount == 0 ||
            _resources.IsSecondCopy(accountId, change->resourceId, change->type, change->amount))
            continue;
        changes.push_back(std::move(*change));
    }
    for (const rules::Adjustment& change : changes)
        if (!_progression.Adjust(accountId, change.resourceId, change.type, change.amount)) return false;
    return true;
}

void Economy::AddRoutes() {
    static constexpr Route<Economy> kRoutes[] = {
        // What the player holds, and what the shop, the gear and the level rewards change.
        {api::kResourcesByType, &Economy::ResourcesOfType},
        {api::kShopBuy, &Economy::BuyPackage},
        {api::kGearUpgrade, &Economy::UpgradeGear},
        {api::kProgressionClaim, &Economy::ClaimLevelReward},
        // The store's side of a purchase, then the receipts that it signed.
        {api::kStorePurchase, &Economy::SellStoreProduct},
        {api::kGoogleBilling, &Economy::ValidateGoogleReceipt},
        {api::kAppleBilling, &Economy::RefuseAppleReceipt},
        // The administrator's grant, for tests and for the developer's panel.
        {api::kAddResources, &Economy::GrantAsAdministrator},
    };
    // The configuration is written once, when the host starts.
    static constexpr RawRoute<Economy> kWrittenRoutes[] = {{api::kConfig, &Economy::Configuration}};
    backend::AddRoutes(_api, *this, kRoutes);
    backend::AddRoutes(_api, *this, kWrittenRoutes);
}

Reply Economy::ResourcesOfType(Call& call) {
    const auto type = ResourceTypeNamed(call.Text("Type"));
    if (!type) return Refuse(Code::InvalidRequest, "\"Type\" names no kind of resource");
    return Json(Json::Object{{"Resources", Resources::ToJson(_resources.OfType(call.accountId, *type))}});
}

http::Response Economy::Configuration(Call&) { return http::Response::Json(200, _configuration); }

Reply Economy::BuyPackage(Call& call) {
    const auto package = _tables->packages.find(call.Text("PackageName"));
    if (package == _tables->packages.end()) return Refuse(Code::NotFound, "Nothing is sold by that name");
    const Json& items = ArrayOr(package->second, "Item");
    const auto quantityOf = [&](std::string_view id) { return _resources.Quantity(call.accountId, id); };
    for (const Json& rule : items.items()) {
        const auto item = rules::Evaluate(rule, quantityOf, call.now);
        if (item && _resources.IsSecondCopy(call.accountId, item->resourceId, item->type, item->amount))
            return Refuse(Code::AlreadyOwned, "You own that already");
    }
    Database::Transaction transaction(_api.database());
    if (!Grant(call.accountId, ArrayOr(package->second, "Cost"), call.now))
        return Refuse(Code::InsufficientResources, "You cannot afford that");
    if (!Grant(call.accountId, items, call.now)) return Refuse(Code::LimitReached, "You cannot hold any more of that");
    transaction.Commit();
    return EmptyReply();
}

Reply Economy::UpgradeGear(Call& call) {
    const std::string& gearId = call.Text("ResourceId");
    const auto gears = _resources.OfType(call.accountId, ResourceType::Gear);
    const auto held = std::ranges::find(gears, gearId, &Resources::Entry::id);
    if (held == gears.end() || held->quantity <= 0) return Refuse(Code::NotFound, "You own no such gear");
    const std::size_t level = std::size_t(held->quantity);
    if (level >= _tables->gearSteps.size()) return Refuse(Code::LimitReached, "That gear is at its last level");
    Database::Transaction transaction(_api.database());
    if (!Grant(call.accountId, _tables->gearSteps[level], call.now))
        return Refuse(Code::InsufficientResources, "You cannot afford that upgrade");
    if (!_resources.Adjust(call.accountId, gearId, ResourceType::Gear, 1))
        return Refuse(Code::LimitReached, "That gear is at its last level");
    transaction.Commit();
    return EmptyReply();
}

Reply Economy::ClaimLevelReward(Call& call) {
    const std::int64_t claimed = _resources.Quantity(call.accountId, kClaimCount);
    if (claimed >= std::ssize(_tables->levelRewards))
        return Refuse(Code::AlreadyClaimed, "Every level reward is claimed");
    // The reward of entry i comes with level i + 2.
    if (_progression.LevelOf(call.accountId) < claimed + 2)
        return Refuse(Code::TooSoon, "The next level reward comes with the next level");
    Database::Transaction transaction(_api.database());
    if (!Grant(call.accountId, _tables->levelRewards[std::size_t(claimed)], call.now) ||
        !_resources.Adjust(call.accountId, kClaimCount, ResourceType::Progression, 1))
        return Refuse(Code::LimitReached, "You cannot hold any more of that reward");
    transaction.Commit();
    return EmptyReply();
}

Reply Economy::SellStoreProduct(Call& call) {
    const std::string& productId = call.Text("productId");
    if (!_tables->storeProducts.contains(productId)) return Refuse(Code::NotFound, "The store sells no such product");
    return _receipts.Sell(productId, call.accountId, call.now * 1000);
}

Reply Economy::ValidateGoogleReceipt(Call& call) {
    const auto order = _receipts.Verify(call.Text("purchaseToken"));
    const std::string& productId = call.Text("productId");
    if (!order || order->productId != productId || order->accountId != call.accountId) {
        engine::log::Warning("A store receipt for account {} was refused", call.accountId);
        return Refuse(Code::InvalidReceipt, "The receipt is not valid");
    }
    const auto product = _tables->storeProducts.find(productId);
    if (product == _tables->storeProducts.end())
        return Refuse(Code::InvalidReceipt, "The receipt is for a product that is not sold");
    Database::Transaction transaction(_api.database());
    // A receipt sent again, because its reply was lost, is answered as before and grants nothing more.
    if (_store.HoldsOrder(order->orderId)) return EmptyReply();
    _store.KeepOrder(order->orderId, call.accountId, productId, call.now);
    if (!Grant(call.accountId, product->second, call.now))
        return Refuse(Code::LimitReached, "You cannot hold any more of that");
    transaction.Commit();
    return EmptyReply();
}

Reply Economy::RefuseAppleReceipt(Call&) {
    return Refuse(Code::InvalidReceipt, "This server takes no receipts of that store");
}

Reply Economy::GrantAsAdministrator(Call& call) {
    // An empty setting turns the grant off; a wrong token learns nothing of the right one.
    if (_adminToken.empty() || !http::IsSameSecret(call.Text("AdminAPIToken"), _adminToken)) {
        engine::log::Warning("An administrator grant for account {} was refused", call.accountId);
        return Refuse(Code::AdminRefused, "Granting resources is not allowed on this server");
    }
    const std::string& resourceId = call.Text("ResourceId");
    const auto type = ResourceTypeNamed(call.Text("Type"));
    if (resourceId.empty() || !type || *type == ResourceType::Undefined)
        return Refuse(Code::InvalidRequest, "A grant names a resource and its kind");
    Database::Transaction transaction(_api.database());
    if (!_progression.Adjust(call.accountId, resourceId, *type, call.Int("Adjustment")))
        return Refuse(Code::InsufficientResources, "That would leave the resource below 0 or too large");
    transaction.Commit();
    return EmptyReply();
}

}  // namespace kestrelfall::backend
