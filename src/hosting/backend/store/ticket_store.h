#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelfall::backend {

class Database;

/// A session ticket as it is stored: by its digest, never as itself.
struct TicketRow {
    std::int64_t accountId = 0;
    std::int64_t expires = 0;
};

/// The table of session tickets, each with its account, its end, the order of its issue within the account and what
/// signed in for it.
class TicketStore {
public:
    explicit TicketStore(Database& database) : _database(database) {}
    /// Brings the table up to date.
    static void Migrate(Database& database);

    std::optional<TicketRow> Find(std::string_view digest);
    /// The digests of the account's tickets that ended before `now`.
    std::vector<std::string> EndedOf(std::int64_t accountId, std::int64_t now);
    /// The digests of the account's tickets beyond its newest `kept`, of that device or (empty) of all of them.
    std::vector<std::string> BeyondNewest(std::int64_t accountId, std::string_view device, std::int64_t kept);
    /// A ticket issued after every other of its account; `device` may be empty.
    void Insert(std::string_view digest, std::int64_t accountId, std::int64_t expires, std::string_view device);
    void Remove(std::string_view digest);

private:
    Database& _database;
};

}  // namespace kestrelfall::backend
