#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backend/platform/stand_in_store.h"
#include "backend/sdk/vorq_web_request.h"
#include "engine/core/event.h"
#include "framework/views/singleton.h"

namespace kestrelfall {

/// The outcome of one receipt handed to the backend.
enum class TransactionStatus { SUCCESS, FAILED, NETWORK_ERROR };
ENGINE_ENUM(TransactionStatus, SUCCESS, FAILED, NETWORK_ERROR)

struct ProductTransaction {
    std::string ProductId;
    TransactionStatus PurchaseStatus = TransactionStatus::SUCCESS;

    /// What follows the last ".": "premium1" of "com.northwick.kestrelfall.premium1".
    std::string ShortProductId() const;
};

/// A row of the designers' catalogue.
struct IAPProduct {
    std::string ProductId;
    ProductType ProductType = ProductType::Consumable;
};

/// Real-money purchases: the store sells, the backend checks the receipt and grants, and only then is the purchase
/// confirmed with the store. A purchase whose check did not get an answer stays pending with the store and is handed
/// in again at its next delivery, so a killed client loses nothing it paid for. What was bought reaches the local data
/// as resource notifications.
class IAPManager : public Singleton<IAPManager> {
public:
    static constexpr SingletonPrefab kSingletonPrefab{"Core/IAPManager"};
    static constexpr std::string_view logTag = "[IAP Manager]";
    static constexpr std::string_view productIdKey = "ProductId";

    /// The store's common receipt, and the Android store's payload and purchase data inside it.
    struct StoreReceipt {
        std::string Store, TransactionID, Payload;
    };
    struct GoogleReceipt {
        std::string json, signature;
    };
    struct GoogleJson {
        std::string orderId, packageName, productId;
        std::int64_t purchaseTime = 0;
        int purchaseState = 0;
        std::string developerPayload, purchaseToken;
    };

    std::vector<IAPProduct> productLists;

    static engine::Event<>& OnTransactionEvent();

    /// After each sign-in: forgets earlier outcomes and starts the store with the catalogue.
    void Initialize();
    void Purchase(std::string_view productId);
    /// Null without a store.
    const StoreProduct* GetProductMeta(std::string_view productId) const;
    /// The store has been started, so it knows its products.
    bool isStoreReady() const { return _controller != nullptr; }
    const std::vector<ProductTransaction>& TransactionReviews() const { return _transactionReviews; }
    void ClearTransactionReview(const ProductTransaction& review);
    std::size_t pendingCount() const { return _pendingProducts.size(); }

    void OnCreate() override;

private:
    class Listener;

    void ProcessPurchase(const StoreProduct& purchase);
    void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason);
    void ValidateReceipt(const std::string& productId, const std::string& payload);
    void OnValidateReceiptSucess(const VorqResponse& response);
    void OnValidateReceiptFailed(const VorqError& error);
    void CompleteTransaction(const std::string& productId);
    void Review(std::string productId, TransactionStatus status);

    std::unique_ptr<Listener> _listener;
    StoreController* _controller = nullptr;
    /// The store's platform extensions; the store on this machine has none beyond its controller.
    StoreController* _extensions = nullptr;
    std::map<std::string, StoreProduct, std::less<>> _pendingProducts;
    std::vector<ProductTransaction> _transactionReviews;
};

/// A marker for a developer's scene; it does nothing.
class IAPDebug : public engine::Component {};

}  // namespace kestrelfall
