#pragma once

#include <cstdint>
#include <string_view>

namespace kestrelfall::backend {

class Database;

/// The tables of the platform's stand-in services: each account's push registration and its social activations.
class PlatformStore {
public:
    /// Brings the tables up to date.
    explicit PlatformStore(Database& database);

    /// Keeps the account's one registration, replacing any earlier one.
    void RegisterPush(std::int64_t accountId, std::string_view tokenDigest, std::int64_t now);
    /// Counts one more activation of the account, and answers how many it has had.
    std::int64_t Activate(std::int64_t accountId, std::int64_t now);

private:
    Database& _database;
};

}  // namespace kestrelfall::backend
