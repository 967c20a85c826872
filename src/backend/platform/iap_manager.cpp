/*
 * Carries each purchase from the store to the backend and back. Initialize starts the store with a
 * Listener, whose OnInitialized supplies the controller that Purchase and GetProductMeta depend
 * on. A delivered purchase is answered as pending, kept under its product id, and its token is
 * sent to the backend. The product id travels with the request as custom data, so the reply can
 * find the entry again, confirm it with the store where the answer is final, and record an
 * outcome. Outcomes collect in a list that listeners read when the transaction event is raised.
 */
#include "backend/platform/iap_manager.h"

#include <algorithm>
#include <any>

#include "backend/sdk/player_resources.h"
#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_server_notification.h"
#include "engine/core/global.h"
#include "engine/core/json.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(IAPProduct) {
    type.Field("ProductId", &IAPProduct::ProductId);
    type.Field("ProductType", &IAPProduct::ProductType);
}
ENGINE_TYPE(IAPManager, engine::Component) { type.Field("productLists", &IAPManager::productLists); }
ENGINE_TYPE(IAPDebug, engine::Component) {}
// The names in this and the next two registrations are the JSON keys that Read fills the records
// from, so they must keep the spelling the receipt uses.
ENGINE_TYPE(IAPManager::StoreReceipt) {
    type.Field("Store", &IAPManager::StoreReceipt::Store);
    type.Field("TransactionID", &IAPManager::StoreReceipt::TransactionID);
    type.Field("Payload", &IAPManager::StoreReceipt::Payload);
}
ENGINE_TYPE(IAPManager::GoogleReceipt) {
    type.Field("json", &IAPManager::GoogleReceipt::json);
    type.Field("signature", &IAPManager::GoogleReceipt::signature);
}
ENGINE_TYPE(IAPManager::GoogleJson) {
    type.Field("orderId", &IAPManager::GoogleJson::orderId);
    type.Field("packageName", &IAPManager::GoogleJson::packageName);
    type.Field("productId", &IAPManager::GoogleJson::productId);
    type.Field("purchaseTime", &IAPManager::GoogleJson::purchaseTime);
    type.Field("purchaseState", &IAPManager::GoogleJson::purchaseState);
    type.Field("developerPayload", &IAPManager::GoogleJson::developerPayload);
    type.Field("purchaseToken", &IAPManager::GoogleJson::purchaseToken);
}

namespace {

// Shared by the whole process, so a listener can subscribe without holding a manager.
engine::Global<engine::Event<>> transactionEvent;

template <class Record>
Record Read(const std::string& text) {
    Record record;
    try {
        engine::ReadJson(engine::Json::Parse(text), engine::Reflect(record), engine::JsonReader::Strictness::Lenient);
    } catch (const std::exception&) {
        // An unreadable receipt carries nothing, and the backend refuses it.
    }
    return record;
}

// Gives an empty string when there is no custom data, no such key, or a value of another type. The
// pointer form of any_cast returns null on a mismatch instead of throwing, and it matches
// std::string exactly, which is the type ValidateReceipt stores.
std::string ProductIdOf(const VorqCustomData& customData) {
    if (!customData) return {};
    const std::any* found = customData->Find(IAPManager::productIdKey);
    const auto* text = found ? std::any_cast<std::string>(found) : nullptr;
    return text ? *text : std::string();
}

/// The product id and purchase token of a receipt in the Android store's form.
std::pair<std::string, std::string> ProductAndToken(const StoreProduct& product) {
    // The layers are JSON texts nested as strings: the receipt holds Payload, Payload holds json,
    // and json holds the purchase. Each must be parsed before the next can be reached. When a
    // layer cannot be read, the inner ones have nothing to read either, and both results stay
    // empty.
    const auto receipt = Read<IAPManager::StoreReceipt>(product.receipt.value_or(""));
    const auto payload = Read<IAPManager::GoogleReceipt>(receipt.Payload);
    const auto purchase = Read<IAPManager::GoogleJson>(payload.json);
    return {purchase.productId, purchase.purchaseToken};
}

}  // namespace

std::string ProductTransaction::ShortProductId() const {
    // "shop.gems.80" gives "80", "gems" has no dot and comes back whole, and "gems." gives an
    // empty string.
    const std::size_t dot = ProductId.rfind('.');
    return dot == std::string::npos ? ProductId : ProductId.substr(dot + 1);
}

// Passes the store's callbacks on to the manager's private methods. It holds a plain reference to
// its owner, so it must not be called after the manager is gone.
class IAPManager::Listener final : public StoreListener {
public:
    explicit Listener(IAPManager& owner) : _owner(owner) {}

    void OnInitialized(StoreController& controller) override {
        // From here on isStoreReady is true. Both pointers refer to the same controller, which the
        // manager does not own.
        _owner._controller = &controller;
        _owner._extensions = &controller;
    }
    void OnInitializeFailed(std::string_view reason) override {
        // The controller stays null, as Initialize left it, so Purchase and GetProductMeta go on
        // refusing.
        VorqDebug::LogError(engine::text::Format("{0} Failed to initialize, Reason: {1}", logTag, reason));
    }
    PurchaseProcessingResult ProcessPurchase(const StoreProduct& purchase) override {
        _owner.ProcessPurchase(purchase);
        // The backend answers later, so the store must keep the purchase open. CompleteTransaction
        // closes it once the answer is final.
        return PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) override {
        _owner.OnPurchaseFailed(product, reason);
    }

private:
    IAPManager& _owner;
};

engine::Event<>& IAPManager::OnTransactionEvent() { return *transactionEvent; }

void IAPManager::OnCreate() { (void)KeepUnlessDuplicate(); }

void IAPManager::Initialize() {
    // State from the previous sign-in goes before the store starts, so what the new listener
    // receives lands in empty containers. A stale pending entry would otherwise keep
    // ProcessPurchase from storing the new copy.
    _pendingProducts.clear();
    _transactionReviews.clear();
    _controller = nullptr;
    _extensions = nullptr;
    _listener = std::make_unique<Listener>(*this);
    std::vector<std::pair<std::string, ProductType>> products;
    for (const IAPProduct& row : productLists) products.emplace_back(row.ProductId, row.ProductType);
    engine::log::Info("IAP Manager initialize");
    StandInStore::Initialize(*_listener, products);
}

void IAPManager::Purchase(std::string_view productId) {
    if (!_controller) {
        VorqDebug::LogError("[IAP Manager] Unable purchase, iap controller is null");
        return;
    }
    VorqDebug::Log("[IAP Manager] Purchase product");
    // Starts the purchase without returning a result; the outcome comes through the Listener.
    _controller->InitiatePurchase(productId);
}

const StoreProduct* IAPManager::GetProductMeta(std::string_view productId) const {
    if (!_controller) {
        VorqDebug::LogError("[IAP Manager] Unable Get Product Meta, iap controller is null");
        return nullptr;
    }
    return _controller->product(productId);
}

void IAPManager::ClearTransactionReview(const ProductTransaction& review) {
    // Removes the first entry with this product and status, so two equal outcomes take two calls.
    // Erasing shifts the vector: a caller looping over TransactionReviews must not go on using its
    // iterators afterwards.
    const auto found = std::ranges::find_if(_transactionReviews, [&](const ProductTransaction& each) {
        return each.ProductId == review.ProductId && each.PurchaseStatus == review.PurchaseStatus;
    });
    if (found != _transactionReviews.end()) _transactionReviews.erase(found);
}

void IAPManager::ProcessPurchase(const StoreProduct& purchase) {
    engine::log::Info("Processing Purchase");
    // The store on this machine speaks the Android store's form, and every delivery waits for the backend.
    const auto [productId, token] = ProductAndToken(purchase);
    // One entry is kept for each product id, and a repeated delivery leaves the first in place.
    // The receipt is still sent again, which is how a purchase left without an answer gets another
    // check. An unreadable receipt is not stored but still goes to the backend, so it too ends in
    // an outcome.
    if (!productId.empty() && !_pendingProducts.contains(productId)) _pendingProducts.emplace(productId, purchase);
    ValidateReceipt(productId, token);
}

void IAPManager::OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) {
    VorqDebug::LogError(engine::text::Format("{0} Failed to purchase product: {1} : {2}, Reason: {3}", logTag,
                                             product.id, product.localizedTitle, engine::EnumName(reason)));
    // Other reasons end with the log entry: no outcome is recorded and no event raised. A
    // duplicate means the store already knows the purchase, so its receipt is checked again.
    // Nothing is added to the pending map here, so confirmation relies on an entry that
    // ProcessPurchase stored.
    if (reason != PurchaseFailureReason::DuplicateTransaction) return;
    const auto [productId, token] = ProductAndToken(product);
    ValidateReceipt(productId, token);
}

void IAPManager::ValidateReceipt(const std::string& productId, const std::string& payload) {
    VorqDebug::Log("[IAP Manager]: Validate receipt with server");
    auto customData = std::make_shared<engine::OrderedMap<std::string, std::any>>();
    (*customData)[std::string(productIdKey)] = productId;
    // The reply may arrive after the manager is destroyed, so the callbacks hold a Ref and test it
    // instead of capturing a bare pointer.
    Shop::ValidateGoogleReceipt(
        productId, payload, customData,
        [self = engine::Ref<IAPManager>(this)](const VorqResponse& response) {
            if (self) self->OnValidateReceiptSucess(response);
        },
        [self = engine::Ref<IAPManager>(this)](const VorqError& error) {
            if (self) self->OnValidateReceiptFailed(error);
        });
}

void IAPManager::OnValidateReceiptSucess(const VorqResponse& response) {
    const std::string productId = ProductIdOf(response.CustomData);
    VorqDebug::Log("[IAP Manager] Validated Receipt Success");
    // Completed before the review is raised, so a listener that reads pendingCount no longer sees
    // this purchase in it.
    CompleteTransaction(productId);
    // The granted currency comes with the next poll: at once, so that the shop shows it.
    VorqServerNotification::ScheduleInstantPingOnNextUpdate();
    Review(productId, TransactionStatus::SUCCESS);
}

void IAPManager::OnValidateReceiptFailed(const VorqError& error) {
    const std::string productId = ProductIdOf(error.CustomData);
    VorqDebug::LogException(engine::text::Format("{0} Error {1}, Failed to validate receipt. Reason: {2}", logTag,
                                                 error.errorCode, error.errorMessage));
    // Status 400 with an ordinary error code is final: FAILED, and the purchase is confirmed away.
    // Status 500, or 400 with ServerFailureCode, says nothing about the receipt: NETWORK_ERROR,
    // and the entry stays pending for another try.
    TransactionStatus status = TransactionStatus::NETWORK_ERROR;
    if (error.httpCode == 400 && error.errorCode != VorqError::ServerFailureCode) {
        // The backend refused the receipt for good: the store may forget it.
        CompleteTransaction(productId);
        status = TransactionStatus::FAILED;
    }
    Review(productId, status);
}

void IAPManager::CompleteTransaction(const std::string& productId) {
    const auto found = _pendingProducts.find(productId);
    // Two deliveries of one product can bring two replies; the first erases the entry and the
    // second ends here.
    if (found == _pendingProducts.end()) {
        VorqDebug::LogError("[IAP Manager] Invalid sync between of pending product lists and VorqServer");
        return;
    }
    VorqDebug::Log("[IAP Manager] Complete transaction");
    // Must come before the erase, since the argument lives inside the map entry.
    if (_controller) _controller->ConfirmPendingPurchase(found->second);
    _pendingProducts.erase(found);
}

void IAPManager::Review(std::string productId, TransactionStatus status) {
    // Stored before the event is raised, so listeners find the outcome in the list. It stays there
    // until ClearTransactionReview or the next Initialize.
    _transactionReviews.push_back({std::move(productId), status});
    OnTransactionEvent().Raise();
}

}  // namespace kestrelfall
