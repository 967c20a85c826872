/*
 * Issues, resolves and ends session tickets, with an in-memory map in front of the store, both
 * keyed by the ticket's digest. Lookups fill the map, so whatever removes a ticket from the store
 * must erase it from the map too, or it would be accepted until it expired.
 */
#include "hosting/backend/client_api/tickets.h"

#include "hosting/backend/client_api/secrets.h"

namespace kestrelfall::backend {
namespace {

constexpr std::size_t kMaxKnown = 200'000;

}  // namespace

Tickets::Tickets(Database& database, std::function<std::int64_t()> now) : _store(database), _now(std::move(now)) {}

void Tickets::End(const std::vector<std::string>& digests) {
    for (const std::string& digest : digests) {
        _store.Remove(digest);
        _known.erase(digest);
    }
}

std::string Tickets::Issue(std::int64_t accountId, std::string_view device) {
    std::string ticket = secrets::NewToken();
    const std::string digest = secrets::Digest(ticket);
    const std::int64_t now = _now();
    // What goes to make room: the account's expired tickets, then beyond the bounds the oldest of this device and
    // then of the account, each leaving a place for the new one.
    End(_store.EndedOf(accountId, now));
    if (!device.empty()) End(_store.BeyondNewest(accountId, device, kMaxPerDevice - 1));
    End(_store.BeyondNewest(accountId, {}, kMaxPerAccount - 1));
    _store.Insert(digest, accountId, now + kLifetimeSeconds, device);
    return ticket;
}

std::optional<std::int64_t> Tickets::AccountOf(std::string_view ticket) {
    // Turned away before any hashing or lookup. An issued ticket has 43 characters, well within
    // the bound.
    if (ticket.empty() || ticket.size() > kMaxTicketBytes) return std::nullopt;
    const secrets::DigestText digest = secrets::DigestOf(ticket);
    auto found = _known.find(digest.view());
    if (found == _known.end()) {
        const std::optional<TicketRow> known = _store.Find(digest.view());
        if (!known) return std::nullopt;
        // Emptying the whole map keeps it bounded and costs only new reads from the store. It
        // comes before the insertion, which sets `found` afresh.
        if (_known.size() >= kMaxKnown) _known.clear();
        found = _known.emplace(std::string(digest.view()), *known).first;
    }
    // Checked on each call, since a ticket can expire while it is in the map. It still counts in
    // the second it expires.
    if (found->second.expires < _now()) return std::nullopt;
    return found->second.accountId;
}

void Tickets::Revoke(std::string_view ticket) {
    if (ticket.empty() || ticket.size() > kMaxTicketBytes) return;
    const std::string digest = secrets::Digest(ticket);
    _store.Remove(digest);
    _known.erase(digest);
}

}  // namespace kestrelfall::backend
