#pragma once

#include <cstdint>
#include <string_view>

namespace kestrelfall::backend {

class Database;

/// The store's orders that the economy has granted: each order once, to the account that bought it.
class EconomyStore {
public:
    /// Brings the tables up to date.
    explicit EconomyStore(Database& database);

    bool HoldsOrder(std::string_view orderId);
    /// Keeps the order as granted, inside the transaction that grants it.
    void KeepOrder(std::string_view orderId, std::int64_t accountId, std::string_view productId, std::int64_t now);

private:
    Database& _database;
};

}  // namespace kestrelfall::backend
