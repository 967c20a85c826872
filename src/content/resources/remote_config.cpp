/*
 * Registers the fields of the economy tables with the engine's reflection, each under its member's
 * name, so that configuration data can be read into a `ConfigResponse` by name.
 */
#include "content/resources/remote_config.h"

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(Config::ProgressionRewardEntry) {
    type.Field("Target", &Config::ProgressionRewardEntry::Target);
    type.Field("Rewards", &Config::ProgressionRewardEntry::Rewards);
}

ENGINE_TYPE(Config::NormalShopProductEntry) {
    type.Field("Title", &Config::NormalShopProductEntry::Title);
    type.Field("Cost", &Config::NormalShopProductEntry::Cost);
    type.Field("OriginalCost", &Config::NormalShopProductEntry::OriginalCost);
    type.Field("Item", &Config::NormalShopProductEntry::Item);
}

ENGINE_TYPE(Config::GearUpgradeCostEntry) { type.Field("Cost", &Config::GearUpgradeCostEntry::Cost); }
ENGINE_TYPE(Config::IAPShopProductEntry) { type.Field("Item", &Config::IAPShopProductEntry::Item); }

// A table that is absent differs from an empty one: without `ProgressionRewards` the preloader
// keeps the present level curve, while an empty list sets a curve of a single 0.
ENGINE_TYPE(ConfigResponse) {
    type.Field("GearUpgradeCost", &ConfigResponse::GearUpgradeCost);
    type.Field("ProgressionRewards", &ConfigResponse::ProgressionRewards);
    type.Field("NormalShop", &ConfigResponse::NormalShop);
    type.Field("InAppPurchaseShop", &ConfigResponse::InAppPurchaseShop);
}

}  // namespace kestrelfall
