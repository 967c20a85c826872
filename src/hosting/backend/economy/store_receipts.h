#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/json.h"

namespace kestrelfall::backend {

/// The store that the host stands in for: it sells the catalogue's in-app products and signs what it sold with the
/// host's own key, in the form the Android store uses, so that the backend checks a receipt as it would a real one.
///
/// A receipt is {"Store", "TransactionID", "Payload"}, the payload {"json", "signature"}: the purchase data and its
/// signature. The purchase token inside it is signed by itself, since the backend sees only the token and the product.
class StoreReceipts {
public:
    static constexpr std::string_view kStoreName = "GooglePlay";
    static constexpr std::string_view kPackageName = "com.northwick.kestrelfall";

    /// Reads the signing key from `keyFile`, or makes one there, readable by the owner alone.
    explicit StoreReceipts(const std::filesystem::path& keyFile);
    ~StoreReceipts();

    /// A receipt of one product for one account, with a new order id.
    engine::Json Sell(std::string_view productId, std::int64_t accountId, std::int64_t nowMilliseconds);

    struct Order {
        std::string orderId;
        std::string productId;
        std::int64_t accountId = 0;
    };
    /// The order of a purchase token that this store signed; nothing for one that it did not, or that was altered.
    std::optional<Order> Verify(std::string_view purchaseToken) const;

private:
    std::string Sign(std::string_view data) const;
    bool IsSigned(std::string_view data, std::string_view signature) const;

    unsigned char _publicKey[32];
    unsigned char _secretKey[64];
};

}  // namespace kestrelfall::backend
