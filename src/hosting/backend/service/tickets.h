#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "hosting/backend/service/rate_limiter.h"

namespace kestrelfall::backend {

class Database;

/// Session tickets: handed out at sign-in, kept only as digests, and looked up in memory once seen, so that a poll
/// reads nothing from disk.
class Tickets {
public:
    static constexpr std::int64_t kLifetimeSeconds = 30 * 24 * 3600;
    static constexpr std::size_t kMaxTicketBytes = 64;

    Tickets(Database& database, std::function<std::int64_t()> now);

    /// A new ticket for the account; the caller commits the transaction that it is written in.
    std::string Issue(std::int64_t accountId);
    std::optional<std::int64_t> AccountOf(std::string_view ticket);
    void Revoke(std::string_view ticket);
    /// Each ticket may send a few requests a second, and a burst of a few more.
    bool TryTakeRequest(std::string_view ticket);
    /// Tables that another process may have changed are read anew.
    void Forget() { _known.clear(); }

    static void Migrate(Database& database);

private:
    struct Known {
        std::int64_t accountId;
        std::int64_t expires;
    };

    Database& _database;
    std::function<std::int64_t()> _now;
    std::unordered_map<std::string, Known> _known;  ///< By digest.
    RateLimiter _requests{10.0, 30.0};
};

}  // namespace kestrelfall::backend
