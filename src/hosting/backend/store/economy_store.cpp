#include "hosting/backend/store/economy_store.h"

#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE store_orders (order_id TEXT PRIMARY KEY, account_id INTEGER NOT NULL, product_id TEXT NOT NULL, "
     "granted_at INTEGER NOT NULL) WITHOUT ROWID;"},
};

}  // namespace

EconomyStore::EconomyStore(Database& database) : _database(database) { _database.Migrate("economy", kSteps); }

bool EconomyStore::HoldsOrder(std::string_view orderId) {
    return _database.QueryInt("SELECT 1 FROM store_orders WHERE order_id = ?", {orderId}).has_value();
}

void EconomyStore::KeepOrder(std::string_view orderId, std::int64_t accountId, std::string_view productId,
                             std::int64_t now) {
    _database.Execute("INSERT INTO store_orders (order_id, account_id, product_id, granted_at) VALUES (?, ?, ?, ?)",
                      {orderId, accountId, productId, now});
}

}  // namespace kestrelfall::backend
