#include "hosting/backend/store/resource_store.h"

#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE resources (account_id INTEGER NOT NULL, resource_id TEXT NOT NULL, type INTEGER NOT NULL, "
     "quantity INTEGER NOT NULL, PRIMARY KEY (account_id, resource_id)) WITHOUT ROWID;"},
};

}  // namespace

void ResourceStore::Migrate(Database& database) { database.Migrate("resources", kSteps); }

std::int64_t ResourceStore::Quantity(std::int64_t accountId, std::string_view resourceId) {
    return _database
        .QueryInt("SELECT quantity FROM resources WHERE account_id = ? AND resource_id = ?", {accountId, resourceId})
        .value_or(0);
}

std::vector<ResourceStore::Held> ResourceStore::OfType(std::int64_t accountId, std::int64_t type) {
    std::vector<Held> held;
    _database.Query(
        "SELECT resource_id, quantity FROM resources WHERE account_id = ? AND type = ? "
        "ORDER BY resource_id",
        {accountId, type}, [&](const Database::Row& row) { held.push_back({row.Text(0), row.Int(1)}); });
    return held;
}

void ResourceStore::Set(std::int64_t accountId, std::string_view resourceId, std::int64_t type, std::int64_t quantity) {
    _database.Execute(
        "INSERT INTO resources (account_id, resource_id, type, quantity) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (account_id, resource_id) DO UPDATE SET quantity = excluded.quantity, type = excluded.type",
        {accountId, resourceId, type, quantity});
}

}  // namespace kestrelfall::backend
