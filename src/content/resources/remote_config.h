#pragma once

#include <string>
#include <vector>

#include "content/resources/resource_rules.h"
#include "engine/core/ordered_map.h"

namespace kestrelfall {

/// The entries of the backend's economy tables. Every amount in them is a rule.
namespace Config {

struct ProgressionRewardEntry {
    int Target = 0;  ///< The experience that completes this level.
    RALList Rewards;
};

struct NormalShopProductEntry {
    std::string Title;
    std::optional<RALList> Cost;
    std::optional<RALList> OriginalCost;  ///< The price before a discount.
    std::optional<RALList> Item;          ///< What is granted.
};

struct GearUpgradeCostEntry {
    RALList Cost;
};

struct IAPShopProductEntry {
    RALList Item;
};

}  // namespace Config

/// The backend's remote configuration: the economy tables from which the client rebuilds its catalogs. A table that
/// the reply lacks is absent.
struct ConfigResponse {
    std::optional<std::vector<RALList>> GearUpgradeCost;  ///< One step per level; the first is no step.
    std::optional<std::vector<Config::ProgressionRewardEntry>> ProgressionRewards;
    std::optional<engine::OrderedMap<std::string, Config::NormalShopProductEntry>> NormalShop;
    /// Store product id to what it grants.
    std::optional<engine::OrderedMap<std::string, RALList>> InAppPurchaseShop;
};

}  // namespace kestrelfall
