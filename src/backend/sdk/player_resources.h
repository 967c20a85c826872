#pragma once

#include <string>
#include <vector>

#include "backend/sdk/vorq_web_request.h"
#include "content/resources/player_resource_type.h"
#include "engine/core/event.h"

// Shop, resources and progression: the backend owns what the player has. None of these calls changes local data; the
// backend answers with resource notifications.
namespace kestrelfall {

/// The resource went from `Original` to `Final` by `Adjustment`.
struct ResourceUpdateNotification : VorqNotification {
    std::string ResourceId;
    int Original = 0;
    int Adjustment = 0;
    int Final = 0;
};

struct GetResourceByTypeRequest : VorqRequest {
    PlayerResourceType Type = PlayerResourceType::Undefined;
};

struct GetResourceResponse : VorqResponse {
    std::vector<ResourceEntry> Resources;
};

struct UpgradeGearRequest : VorqRequest {
    std::string ResourceId;
};

struct ShopPurchaseRequest : VorqRequest {
    std::string PackageName;
};

struct GoogleBillingRequest : VorqRequest {
    std::string productId;
    std::string purchaseToken;
};

struct AppleBillingRequest : VorqRequest {
    std::string receiptData;
};

struct Shop {
    static void Purchase(std::string packageName, VorqResponseCallback<VorqResponse> response = {},
                         VorqErrorCallback error = {});
    /// `customData` comes back with the reply or the error, so that a purchase can find its own.
    static void ValidateGoogleReceipt(std::string productId, std::string purchaseToken, VorqCustomData customData,
                                      VorqResponseCallback<VorqResponse> response = {}, VorqErrorCallback error = {});
    static void ValidateAppleReceipt(std::string receiptData, VorqCustomData customData,
                                     VorqResponseCallback<VorqResponse> response = {}, VorqErrorCallback error = {});
};

struct PlayerResources {
    /// The resource's id, and its original, changed and final quantities.
    using ResourceUpdatedDelegate = engine::Event<const std::string&, int, int, int>;

    static void GetResourceByType(PlayerResourceType type, VorqResponseCallback<GetResourceResponse> response = {},
                                  VorqErrorCallback error = {});
    static void UpgradeGear(std::string gearResourceId, VorqResponseCallback<VorqResponse> response = {},
                            VorqErrorCallback error = {});

    /// A relay of resource notifications, which the game's screens do not use: they hear `VorqManager`.
    static ResourceUpdatedDelegate& ResourceUpdatedEvent();
    static void Initialize();
    static void Dispose();
    static void OnResourceUpdated(const ResourceUpdateNotification& notification);
};

struct PlayerProgression {
    static void ClaimProgressionRewards(VorqResponseCallback<VorqResponse> response = {}, VorqErrorCallback error = {});
};

}  // namespace kestrelfall
