#include "hosting/backend/economy/store_receipts.h"

#include <fmt/core.h>
#include <sodium.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/data_error.h"
#include "engine/storage/files.h"

namespace kestrelfall::backend {
namespace {

namespace fs = std::filesystem;
constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

std::string Encode(std::string_view bytes) {
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      kVariant);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string bytes(text.size(), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                          nullptr, &length, nullptr, kVariant) != 0)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

std::string NewOrderId() {
    unsigned char bytes[8];
    randombytes_buf(bytes, sizeof bytes);
    std::string digits;
    for (const unsigned char byte : bytes) digits += fmt::format("{:03}", byte);
    return fmt::format("GPA.{}-{}-{}-{}", digits.substr(0, 4), digits.substr(4, 4), digits.substr(8, 4),
                       digits.substr(12, 5));
}

}  // namespace

StoreReceipts::StoreReceipts(const fs::path& keyFile) {
    if (sodium_init() < 0) throw engine::DataError("The cryptography library does not start");
    if (fs::exists(keyFile)) {
        const std::string kept = engine::storage::ReadFile(keyFile);
        if (kept.size() != sizeof _secretKey) throw engine::DataError(keyFile.string() + " holds no store signing key");
        std::memcpy(_secretKey, kept.data(), sizeof _secretKey);
        crypto_sign_ed25519_sk_to_pk(_publicKey, _secretKey);
        return;
    }
    crypto_sign_keypair(_publicKey, _secretKey);
    fs::create_directories(keyFile.parent_path());
    {
        std::ofstream file(keyFile, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(_secretKey), sizeof _secretKey);
        if (!file) throw engine::DataError("Cannot write " + keyFile.string());
    }
    fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
}

StoreReceipts::~StoreReceipts() { sodium_memzero(_secretKey, sizeof _secretKey); }

std::string StoreReceipts::Sign(std::string_view data) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         _secretKey);
    return Encode(std::string_view(reinterpret_cast<const char*>(signature), sizeof signature));
}

bool StoreReceipts::IsSigned(std::string_view data, std::string_view signature) const {
    const auto bytes = Decode(signature);
    return bytes && bytes->size() == crypto_sign_BYTES &&
           crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(bytes->data()),
                                       reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                       _publicKey) == 0;
}

engine::Json StoreReceipts::Sell(std::string_view productId, std::int64_t accountId, std::int64_t nowMilliseconds) {
    using engine::Json;
    const std::string orderId = NewOrderId();
    const std::string order =
        Json(Json::Object{{"orderId", orderId}, {"productId", std::string(productId)}, {"account", accountId}}).Dump();
    const std::string purchaseToken = Encode(order) + "." + Sign(order);
    const std::string purchase = Json(Json::Object{{"orderId", orderId},
                                                   {"packageName", std::string(kPackageName)},
                                                   {"productId", std::string(productId)},
                                                   {"purchaseTime", nowMilliseconds},
                                                   {"purchaseState", 0},
                                                   {"developerPayload", std::to_string(accountId)},
                                                   {"purchaseToken", purchaseToken}})
                                     .Dump();
    const std::string payload = Json(Json::Object{{"json", purchase}, {"signature", Sign(purchase)}}).Dump();
    return Json(Json::Object{{"Store", std::string(kStoreName)}, {"TransactionID", orderId}, {"Payload", payload}});
}

std::optional<StoreReceipts::Order> StoreReceipts::Verify(std::string_view purchaseToken) const {
    const std::size_t dot = purchaseToken.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto order = Decode(purchaseToken.substr(0, dot));
    if (!order || !IsSigned(*order, purchaseToken.substr(dot + 1))) return std::nullopt;
    try {
        const engine::Json read = engine::Json::Parse(*order);
        const engine::Json* orderId = read.Find("orderId");
        const engine::Json* productId = read.Find("productId");
        const engine::Json* account = read.Find("account");
        if (!orderId || !orderId->isString() || !productId || !productId->isString() || !account ||
            !account->isNumber())
            return std::nullopt;
        return Order{orderId->AsString(), productId->AsString(), account->AsInt()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace kestrelfall::backend
