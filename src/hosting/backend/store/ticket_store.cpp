#include "hosting/backend/store/ticket_store.h"

#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE tickets (digest TEXT PRIMARY KEY, account_id INTEGER NOT NULL, expires INTEGER NOT NULL) "
     "WITHOUT ROWID; CREATE INDEX tickets_by_account ON tickets (account_id);"},
    // The order of issue, and what signed in, so that the oldest of an account or of a device can go.
    {2,
     "ALTER TABLE tickets ADD COLUMN serial INTEGER NOT NULL DEFAULT 0; ALTER TABLE tickets ADD COLUMN device TEXT;"},
};

}  // namespace

void TicketStore::Migrate(Database& database) { database.Migrate("tickets", kSteps); }

std::optional<TicketRow> TicketStore::Find(std::string_view digest) {
    std::optional<TicketRow> found;
    _database.Query("SELECT account_id, expires FROM tickets WHERE digest = ?", {digest},
                    [&](const Database::Row& row) { found = TicketRow{row.Int(0), row.Int(1)}; });
    return found;
}

std::vector<std::string> TicketStore::EndedOf(std::int64_t accountId, std::int64_t now) {
    std::vector<std::string> digests;
    _database.Query("SELECT digest FROM tickets WHERE account_id = ? AND expires < ?", {accountId, now},
                    [&](const Database::Row& row) { digests.push_back(row.Text(0)); });
    return digests;
}

std::vector<std::string> TicketStore::BeyondNewest(std::int64_t accountId, std::string_view device, std::int64_t kept) {
    std::vector<std::string> digests;
    const auto collect = [&](const Database::Row& row) { digests.push_back(row.Text(0)); };
    if (device.empty()) {
        _database.Query("SELECT digest FROM tickets WHERE account_id = ? ORDER BY serial DESC LIMIT -1 OFFSET ?",
                        {accountId, kept}, collect);
    } else {
        _database.Query(
            "SELECT digest FROM tickets WHERE account_id = ? AND device = ? ORDER BY serial DESC LIMIT -1 OFFSET ?",
            {accountId, device, kept}, collect);
    }
    return digests;
}

void TicketStore::Insert(std::string_view digest, std::int64_t accountId, std::int64_t expires,
                         std::string_view device) {
    _database.Execute(
        "INSERT INTO tickets (digest, account_id, expires, serial, device) VALUES (?, ?, ?, "
        "(SELECT COALESCE(MAX(serial), 0) + 1 FROM tickets WHERE account_id = ?), ?)",
        {digest, accountId, expires, accountId, device.empty() ? Database::Value(nullptr) : Database::Value(device)});
}

void TicketStore::Remove(std::string_view digest) {
    _database.Execute("DELETE FROM tickets WHERE digest = ?", {digest});
}

}  // namespace kestrelfall::backend
