#pragma once

#include <optional>

#include "content/playerdata/currency.h"
#include "content/resources/remote_config.h"

namespace kestrelfall {

/// Rebuilds the level curve, the level-up rewards, the gear upgrade costs and the shop catalogs of materials,
/// characters and currencies from the backend's configuration, through the resource map. The gear catalog keeps the
/// designer's.
struct ResourcesDataPreloader {
    static void InitializeResourcesData(const ConfigResponse& resourcesConfigData);

    /// The currency and amount of a rule's true branch; none when it is no currency.
    static std::optional<CurrencyEntry> ParseCurrencyEntry(const RAL* ral);

    static void InitializePlayerProgressionResources(const std::optional<std::vector<Config::ProgressionRewardEntry>>&);
    static void InitializeRewardResources(const std::optional<std::vector<Config::ProgressionRewardEntry>>&);
    static void InitializeAllGearUpgradeInfo(const std::optional<std::vector<RALList>>& gearUpgradeCost);
    using NormalShop = engine::OrderedMap<std::string, Config::NormalShopProductEntry>;
    using InAppPurchaseShop = engine::OrderedMap<std::string, RALList>;
    static void InitializeShopProductCatalogOfMaterials(const NormalShop& normalShop);
    static void InitializeShopProductCatalogOfCharacters(const NormalShop& normalShop);
    static void InitializeShopProductCatalogOfCurrencies(const NormalShop& normalShop,
                                                         const InAppPurchaseShop& inAppPurchaseShop);
};

}  // namespace kestrelfall
