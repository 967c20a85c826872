/*
 * Hands out session tickets and finds the account behind one. The plain ticket leaves only as the
 * result of `Issue`; the table and the map in memory both hold its digest, so a lookup hashes the
 * ticket, tries the map, and goes to the table only on a miss. `Revoke` has to clear both places,
 * and `Forget` drops the map when the table may have changed elsewhere.
 */
#include "hosting/backend/service/tickets.h"

#include "hosting/backend/service/secrets.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE tickets (digest TEXT PRIMARY KEY, account_id INTEGER NOT NULL, expires INTEGER NOT NULL) "
     "WITHOUT ROWID; CREATE INDEX tickets_by_account ON tickets (account_id);"},
};

constexpr std::size_t kMaxKnown = 200'000;

}  // namespace

void Tickets::Migrate(Database& database) { database.Migrate("tickets", kSteps); }

Tickets::Tickets(Database& database, std::function<std::int64_t()> now) : _database(database), _now(std::move(now)) {}

std::string Tickets::Issue(std::int64_t accountId) {
    std::string ticket = secrets::NewToken();
    const std::string digest = secrets::Digest(ticket);
    const std::int64_t expires = _now() + kLifetimeSeconds;
    _database.Execute("DELETE FROM tickets WHERE account_id = ? AND expires < ?", {accountId, _now()});
    _database.Execute("INSERT INTO tickets (digest, account_id, expires) VALUES (?, ?, ?)",
                      {std::string_view(digest), accountId, expires});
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
        // Dropping the whole map at 200,000 entries loses nothing: an entry is read from the table
        // again when it is next asked for.
        if (_known.size() >= kMaxKnown) _known.clear();
        found = _known.emplace(std::string(digest.view()), *known).first;
    }
    // Checked at each lookup, since an entry in the map can outlive its ticket. A ticket whose
    // `expires` equals the present second still counts.
    if (found->second.expires < _now()) return std::nullopt;
    return found->second.accountId;
}

void Tickets::Revoke(std::string_view ticket) {
    if (ticket.empty() || ticket.size() > kMaxTicketBytes) return;
    const std::string digest = secrets::Digest(ticket);
    _database.Execute("DELETE FROM tickets WHERE digest = ?", {std::string_view(digest)});
    // Left in the map, the ticket would go on being accepted from memory.
    _known.erase(digest);
}

}  // namespace kestrelfall::backend
