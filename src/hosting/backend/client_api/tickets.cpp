#include "hosting/backend/client_api/tickets.h"

#include <vector>

#include "hosting/backend/client_api/secrets.h"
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

constexpr std::size_t kMaxKnown = 200'000;

}  // namespace

void Tickets::Migrate(Database& database) { database.Migrate("tickets", kSteps); }

Tickets::Tickets(Database& database, std::function<std::int64_t()> now) : _database(database), _now(std::move(now)) {}

std::string Tickets::Issue(std::int64_t accountId, std::string_view device) {
    std::string ticket = secrets::NewToken();
    const std::string digest = secrets::Digest(ticket);
    const std::int64_t now = _now();
    // What goes to make room: the account's expired tickets, then beyond the bounds the oldest of this device and
    // then of the account, each leaving a place for the new one.
    std::vector<std::string> ending;
    const auto collect = [&](const Database::Row& row) { ending.push_back(row.Text(0)); };
    const auto end = [&] {
        for (const std::string& gone : ending) {
            _database.Execute("DELETE FROM tickets WHERE digest = ?", {std::string_view(gone)});
            _known.erase(gone);
        }
        ending.clear();
    };
    _database.Query("SELECT digest FROM tickets WHERE account_id = ? AND expires < ?", {accountId, now}, collect);
    end();
    if (!device.empty()) {
        _database.Query(
            "SELECT digest FROM tickets WHERE account_id = ? AND device = ? ORDER BY serial DESC LIMIT -1 OFFSET ?",
            {accountId, device, kMaxPerDevice - 1}, collect);
        end();
    }
    _database.Query("SELECT digest FROM tickets WHERE account_id = ? ORDER BY serial DESC LIMIT -1 OFFSET ?",
                    {accountId, kMaxPerAccount - 1}, collect);
    end();
    _database.Execute(
        "INSERT INTO tickets (digest, account_id, expires, serial, device) VALUES (?, ?, ?, "
        "(SELECT COALESCE(MAX(serial), 0) + 1 FROM tickets WHERE account_id = ?), ?)",
        {std::string_view(digest), accountId, now + kLifetimeSeconds, accountId,
         device.empty() ? Database::Value(nullptr) : Database::Value(device)});
    return ticket;
}

std::optional<std::int64_t> Tickets::AccountOf(std::string_view ticket) {
    if (ticket.empty() || ticket.size() > kMaxTicketBytes) return std::nullopt;
    const secrets::DigestText digest = secrets::DigestOf(ticket);
    auto found = _known.find(digest.view());
    if (found == _known.end()) {
        std::optional<Known> known;
        _database.Query("SELECT account_id, expires FROM tickets WHERE digest = ?", {digest.view()},
                        [&](const Database::Row& row) { known = Known{row.Int(0), row.Int(1)}; });
        if (!known) return std::nullopt;
        if (_known.size() >= kMaxKnown) _known.clear();
        found = _known.emplace(std::string(digest.view()), *known).first;
    }
    if (found->second.expires < _now()) return std::nullopt;
    return found->second.accountId;
}

void Tickets::Revoke(std::string_view ticket) {
    if (ticket.empty() || ticket.size() > kMaxTicketBytes) return;
    const std::string digest = secrets::Digest(ticket);
    _database.Execute("DELETE FROM tickets WHERE digest = ?", {std::string_view(digest)});
    _known.erase(digest);
}

}  // namespace kestrelfall::backend
