/*
 * Sends the shop, gear upgrade, resource and progression requests, and passes resource
 * notifications on to listeners. Requests that expect a plain VorqResponse go through Post, which
 * adds the standard error handling; GetResourceByType makes its own call because its reply is
 * typed. Notifications take a separate path: from Initialize until Dispose, OnResourceUpdated is
 * attached to VorqServerNotification and raises the shared resourceUpdated event.
 */
#include "backend/sdk/player_resources.h"

#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/sdk/vorq_server_notification.h"
#include "backendschema/endpoints.h"
#include "engine/core/global.h"

namespace kestrelfall {

ENGINE_TYPE(ResourceEntry) {
    type.Field("ResourceId", &ResourceEntry::ResourceId);
    type.Field("Type", &ResourceEntry::Type);
    type.Field("Quantity", &ResourceEntry::Quantity);
}
ENGINE_TYPE(GetResourceByTypeRequest, VorqRequest) { type.Field("Type", &GetResourceByTypeRequest::Type); }
ENGINE_TYPE(GetResourceResponse, VorqResponse) { type.Field("Resources", &GetResourceResponse::Resources); }
ENGINE_TYPE(UpgradeGearRequest, VorqRequest) { type.Field("ResourceId", &UpgradeGearRequest::ResourceId); }
ENGINE_TYPE(ShopPurchaseRequest, VorqRequest) { type.Field("PackageName", &ShopPurchaseRequest::PackageName); }
// These billing fields are registered with a small first letter, unlike those of the other
// requests here.
ENGINE_TYPE(GoogleBillingRequest, VorqRequest) {
    type.Field("productId", &GoogleBillingRequest::productId);
    type.Field("purchaseToken", &GoogleBillingRequest::purchaseToken);
}
ENGINE_TYPE(AppleBillingRequest, VorqRequest) { type.Field("receiptData", &AppleBillingRequest::receiptData); }

namespace {

// One event for the whole program. Its listeners are kept apart from the notifier's, so attaching
// or detaching the relay does not touch them.
engine::Global<PlayerResources::ResourceUpdatedDelegate> resourceUpdated;

// Request is deduced from the pointer, so the concrete request type is kept until VorqHeader takes
// it over. Callers with nothing to carry along pass {} as customData.
template <class Request>
void Post(const api::Endpoint& endpoint, std::shared_ptr<Request> request, VorqCustomData customData,
          VorqResponseCallback<VorqResponse> response, VorqErrorCallback error) {
    VorqManager::MakeAPICall<VorqResponse>(
        endpoint, VorqHeader(HttpMethod::POST, std::move(request), std::nullopt, std::move(customData)),
        std::move(response), VorqError::StandardErrorCallback(std::move(error)));
}

}  // namespace

void Shop::Purchase(std::string packageName, VorqResponseCallback<VorqResponse> response, VorqErrorCallback error) {
    auto request = std::make_shared<ShopPurchaseRequest>();
    request->PackageName = std::move(packageName);
    Post(api::kShopBuy, request, {}, std::move(response), std::move(error));
}

void Shop::ValidateGoogleReceipt(std::string productId, std::string purchaseToken, VorqCustomData customData,
                                 VorqResponseCallback<VorqResponse> response, VorqErrorCallback error) {
    // The log gets a fixed text, without the product id or the purchase token.
    VorqDebug::Log("Validate google receipt");
    auto request = std::make_shared<GoogleBillingRequest>();
    request->productId = std::move(productId);
    request->purchaseToken = std::move(purchaseToken);
    Post(api::kGoogleBilling, request, std::move(customData), std::move(response), std::move(error));
}

void Shop::ValidateAppleReceipt(std::string receiptData, VorqCustomData customData,
                                VorqResponseCallback<VorqResponse> response, VorqErrorCallback error) {
    VorqDebug::Log("Validate apple receipt");
    auto request = std::make_shared<AppleBillingRequest>();
    request->receiptData = std::move(receiptData);
    Post(api::kAppleBilling, request, std::move(customData), std::move(response), std::move(error));
}

// Post cannot serve here: it fixes the reply type to VorqResponse, which has no Resources list,
// and passes no further header arguments.
void PlayerResources::GetResourceByType(PlayerResourceType type, VorqResponseCallback<GetResourceResponse> response,
                                        VorqErrorCallback error) {
    auto request = std::make_shared<GetResourceByTypeRequest>();
    request->Type = type;
    VorqHeader header(HttpMethod::POST, request, std::nullopt, {}, -1, HttpMethod::GET);
    VorqManager::MakeAPICall<GetResourceResponse>(api::kResourcesByType, std::move(header), std::move(response),
                                                  VorqError::StandardErrorCallback(std::move(error)));
}

void PlayerResources::UpgradeGear(std::string gearResourceId, VorqResponseCallback<VorqResponse> response,
                                  VorqErrorCallback error) {
    auto request = std::make_shared<UpgradeGearRequest>();
    request->ResourceId = std::move(gearResourceId);
    Post(api::kGearUpgrade, request, {}, std::move(response), std::move(error));
}

// Returns the shared event by reference, since a listener added to a copy would not hear what
// OnResourceUpdated raises.
PlayerResources::ResourceUpdatedDelegate& PlayerResources::ResourceUpdatedEvent() { return *resourceUpdated; }

void PlayerResources::Initialize() {
    auto& notifier = VorqServerNotification::OnResourceUpdateNotifier();
    // Removing first keeps a repeated Initialize from attaching the handler twice, which would
    // raise the event twice for one notification.
    notifier.Remove(&OnResourceUpdated);
    notifier.Add(&OnResourceUpdated);
}

// Detaches only the relay. Listeners of ResourceUpdatedEvent() stay subscribed and hear updates
// again after another Initialize.
void PlayerResources::Dispose() { VorqServerNotification::OnResourceUpdateNotifier().Remove(&OnResourceUpdated); }

void PlayerResources::OnResourceUpdated(const ResourceUpdateNotification& notification) {
    VorqDebug::Log("OnResourceUpdated", false, "Resources");
    // The last three arguments are all ints, so a swapped order would still compile. Listeners
    // rely on original, adjustment, final: 100, 50, 150 for a gain of 50.
    resourceUpdated->Raise(notification.ResourceId, notification.Original, notification.Adjustment, notification.Final);
}

void PlayerProgression::ClaimProgressionRewards(VorqResponseCallback<VorqResponse> response, VorqErrorCallback error) {
    // A claim names no particular reward: the request is a bare VorqRequest with no fields added.
    Post(api::kProgressionClaim, std::make_shared<VorqRequest>(), {}, std::move(response), std::move(error));
}

}  // namespace kestrelfall
