#pragma once

#include <cstddef>

#include "backendschema/endpoint.h"

// Resources, the shop, gear, progression and the store's purchases.
namespace kestrelfall::api {

/// The longest resource id that the host keeps.
inline constexpr std::size_t kMaxResourceIdBytes = 64;

inline constexpr Field kResourceIdField{.name = "ResourceId", .maxLength = kMaxResourceIdBytes};
/// A kind of resource by its name: "Currency", "Gear", ...
inline constexpr Field kResourceTypeField{.name = "Type", .maxLength = 16};
/// A product of the store's catalogue.
inline constexpr Field kProductIdField{.name = "productId", .maxLength = 128};

inline constexpr Field kResourcesByTypeRequest[] = {kResourceTypeField};
/// "Resources": [{"ResourceId", "Type", "Quantity"}], by id.
inline constexpr Field kResourcesByTypeReply[] = {{.name = "Resources", .kind = Field::Kind::List}};
inline constexpr Endpoint kResourcesByType{.path = "Client/Resource/ByType",
                                           .verb = Verb::Read,
                                           .request = {kResourcesByTypeRequest},
                                           .reply = {kResourcesByTypeReply}};

/// The economy as the client rebuilds its content from it: the gear upgrade steps, the level curve with its rewards,
/// the currency shop and what each store product grants.
inline constexpr Field kConfigReply[] = {{.name = "GearUpgradeCost", .kind = Field::Kind::List},
                                         {.name = "ProgressionRewards", .kind = Field::Kind::List},
                                         {.name = "NormalShop", .kind = Field::Kind::Object},
                                         {.name = "InAppPurchaseShop", .kind = Field::Kind::Object}};
inline constexpr Endpoint kConfig{
    .path = "Client/Config", .verb = Verb::Read, .request = kNothing, .reply = {kConfigReply}};

inline constexpr Field kShopBuyRequest[] = {{.name = "PackageName", .maxLength = 128}};
inline constexpr Endpoint kShopBuy{.path = "Client/Shop/Buy", .request = {kShopBuyRequest}, .reply = kNothing};

inline constexpr Field kGearUpgradeRequest[] = {kResourceIdField};
inline constexpr Endpoint kGearUpgrade{
    .path = "Client/Gear/Upgrade", .request = {kGearUpgradeRequest}, .reply = kNothing};

inline constexpr Endpoint kProgressionClaim{.path = "Client/Progression/Claim", .request = kNothing, .reply = kNothing};

inline constexpr Field kGoogleBillingRequest[] = {kProductIdField, {.name = "purchaseToken", .maxLength = 1024}};
inline constexpr Endpoint kGoogleBilling{
    .path = "Client/Billing/Google", .request = {kGoogleBillingRequest}, .reply = kNothing};

inline constexpr Field kAppleBillingRequest[] = {{.name = "receiptData", .maxLength = 4096}};
inline constexpr Endpoint kAppleBilling{
    .path = "Client/Billing/Apple", .request = {kAppleBillingRequest}, .reply = kNothing};

inline constexpr Field kAddResourcesRequest[] = {{.name = "AdminAPIToken", .maxLength = 64},
                                                 kResourceIdField,
                                                 kResourceTypeField,
                                                 {.name = "Adjustment", .kind = Field::Kind::Int}};
inline constexpr Endpoint kAddResources{
    .path = "Client/Admin/AddResources", .request = {kAddResourcesRequest}, .reply = kNothing};

/// The store's side of a purchase: it sells a product and answers its signed receipt.
inline constexpr Field kStorePurchaseRequest[] = {kProductIdField};
inline constexpr Field kStorePurchaseReply[] = {{.name = "Store"}, {.name = "TransactionID"}, {.name = "Payload"}};
inline constexpr Endpoint kStorePurchase{
    .path = "Store/Google/Purchase", .request = {kStorePurchaseRequest}, .reply = {kStorePurchaseReply}};

}  // namespace kestrelfall::api
