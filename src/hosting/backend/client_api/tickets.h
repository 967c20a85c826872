#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hosting/backend/store/ticket_store.h"

namespace kestrelfall::backend {

class Database;

/// Session tickets: handed out at sign-in, kept only as digests, and looked up in memory once seen, so that a poll
/// reads nothing from disk.
class Tickets {
public:
    static constexpr std::int64_t kLifetimeSeconds = 30 * 24 * 3600;
    static constexpr std::size_t kMaxTicketBytes = 64;
    /// Live tickets that one account may hold, on all its devices together, and that one device may hold for it (a
    /// few, for a game that signs in again after a crash while a tool of the player's holds one too). A new one beyond
    /// either bound ends the oldest.
    static constexpr std::int64_t kMaxPerAccount = 16;
    static constexpr std::int64_t kMaxPerDevice = 4;

    Tickets(Database& database, std::function<std::int64_t()> now);

    /// A new ticket for the account; the caller commits the transaction that it is written in. `device` names what
    /// signed in (a digest of its credential), or is empty where nothing does.
    std::string Issue(std::int64_t accountId, std::string_view device = {});
    std::optional<std::int64_t> AccountOf(std::string_view ticket);
    void Revoke(std::string_view ticket);
    /// Tables that another process may have changed are read anew.
    void Forget() { _known.clear(); }

private:
    /// Ends each of these tickets.
    void End(const std::vector<std::string>& digests);

    TicketStore _store;
    std::function<std::int64_t()> _now;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::unordered_map<std::string, TicketRow, Hash, std::equal_to<>> _known;  ///< By digest.
};

}  // namespace kestrelfall::backend
