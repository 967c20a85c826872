#include "hosting/backend/store/platform_store.h"

#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE push_registrations (account_id INTEGER PRIMARY KEY, token_digest TEXT NOT NULL, "
     "registered_at INTEGER NOT NULL);"
     "CREATE TABLE social_activations (account_id INTEGER PRIMARY KEY, count INTEGER NOT NULL, "
     "last_at INTEGER NOT NULL);"},
};

}  // namespace

PlatformStore::PlatformStore(Database& database) : _database(database) {
    _database.Migrate("platform_services", kSteps);
}

void PlatformStore::RegisterPush(std::int64_t accountId, std::string_view tokenDigest, std::int64_t now) {
    _database.Execute(
        "INSERT INTO push_registrations (account_id, token_digest, registered_at) VALUES (?, ?, ?) "
        "ON CONFLICT (account_id) DO UPDATE SET token_digest = excluded.token_digest, "
        "registered_at = excluded.registered_at",
        {accountId, tokenDigest, now});
}

std::int64_t PlatformStore::Activate(std::int64_t accountId, std::int64_t now) {
    _database.Execute(
        "INSERT INTO social_activations (account_id, count, last_at) VALUES (?, 1, ?) "
        "ON CONFLICT (account_id) DO UPDATE SET count = count + 1, last_at = excluded.last_at",
        {accountId, now});
    return _database.QueryInt("SELECT count FROM social_activations WHERE account_id = ?", {accountId}).value_or(0);
}

}  // namespace kestrelfall::backend
