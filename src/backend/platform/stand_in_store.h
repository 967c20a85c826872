#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum.h"
#include "framework/views/message_box.h"

namespace kestrelfall {

/// What the store sells: a product that is used up, kept, or renewed.
enum class ProductType { Consumable, NonConsumable, Subscription };
ENGINE_ENUM(ProductType, Consumable, NonConsumable, Subscription)

/// One product as the store describes it, with the receipt of its purchase while one awaits confirmation.
struct StoreProduct {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::string localizedTitle;
    std::string localizedPriceString;
    std::optional<std::string> receipt;  ///< {"Store", "TransactionID", "Payload"}
};

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    UserCancelled,
    DuplicateTransaction,
    Unknown,
};
ENGINE_ENUM(PurchaseFailureReason, PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable, UserCancelled,
            DuplicateTransaction, Unknown)

enum class PurchaseProcessingResult { Complete, Pending };

class StoreController;

/// Who hears of the store: it initialises, then hands over each bought product until its purchase is confirmed.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(StoreController& controller) = 0;
    virtual void OnInitializeFailed(std::string_view reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const StoreProduct& purchase) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

/// The store's side of the purchases, once it has initialised.
class StoreController {
public:
    virtual ~StoreController() = default;
    /// Null for an id that the store does not sell.
    virtual const StoreProduct* product(std::string_view productId) const = 0;
    virtual void InitiatePurchase(std::string_view productId) = 0;
    /// The purchase is settled: the store forgets its receipt.
    virtual void ConfirmPendingPurchase(const StoreProduct& product) = 0;
};

/// The store on this machine, with the shape of the Android one: a purchase that the player confirms in the game's own
/// box, a receipt that the host signs, and purchases that stay pending, in a file beside the save, until the game
/// confirms them: a client killed before that hands them over again at its next start.
class StandInStore final : public StoreController {
public:
    static constexpr std::string_view ListingPath = "Store/StoreListing";
    static constexpr std::string_view PendingFileName = "StorePurchases.json";

    /// Shows the store's confirmation. The menus' kit, which comes after the backend client, installs it.
    static void InstallConfirmationBox(MessageBox* (*find)());

    /// Initialises with the products of those ids that the listing prices, then hands over what is still pending.
    static void Initialize(StoreListener& listener, const std::vector<std::pair<std::string, ProductType>>& products);
    /// The store of the last `Initialize`; null before.
    static StandInStore* instance();

    const StoreProduct* product(std::string_view productId) const override;
    void InitiatePurchase(std::string_view productId) override;
    void ConfirmPendingPurchase(const StoreProduct& product) override;

private:
    struct Pending {
        std::string productId;
        std::string receipt;
    };

    StoreProduct* Find(std::string_view productId);
    void Deliver(const std::string& productId, const std::string& receipt);
    std::vector<Pending> ReadPending() const;
    void WritePending(const std::vector<Pending>& pending) const;

    StoreListener* _listener = nullptr;
    std::vector<StoreProduct> _products;
    bool _isPurchasing = false;
};

}  // namespace kestrelfall
