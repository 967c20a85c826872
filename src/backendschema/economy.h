#pragma once

#include "backendschema/endpoint.h"

// Resources, the shop, gear, progression and the store's purchases.
namespace kestrelfall::api {

inline constexpr Endpoint kResourcesByType{"Client/Resource/ByType", Role::Player, Verb::Read};
inline constexpr Endpoint kConfig{"Client/Config", Role::Player, Verb::Read};
inline constexpr Endpoint kShopBuy{"Client/Shop/Buy"};
inline constexpr Endpoint kGearUpgrade{"Client/Gear/Upgrade"};
inline constexpr Endpoint kProgressionClaim{"Client/Progression/Claim"};
inline constexpr Endpoint kGoogleBilling{"Client/Billing/Google"};
inline constexpr Endpoint kAppleBilling{"Client/Billing/Apple"};
inline constexpr Endpoint kAddResources{"Client/Admin/AddResources"};
inline constexpr Endpoint kStorePurchase{"Store/Google/Purchase"};

}  // namespace kestrelfall::api
