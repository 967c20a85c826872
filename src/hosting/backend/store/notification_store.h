#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelfall::backend {

class Database;

/// One notification as the queue keeps it.
struct QueuedNotification {
    std::int64_t id = 0;
    std::string type;
    std::string data;  ///< The payload as JSON text.
};

/// Each account's queue of notifications, and the last id that it gave, which only grows.
class NotificationStore {
public:
    /// Brings the tables up to date.
    static void Migrate(Database& database);

    explicit NotificationStore(Database& database) : _database(database) {}

    /// Queues one for the account under the account's next id, and answers that id; of the ones queued before it,
    /// those that are `kept` or more ids older go.
    std::int64_t Add(std::int64_t accountId, std::string_view type, std::string_view data, std::int64_t kept);
    /// The last id given to the account's queue; 0 before its first.
    std::int64_t LastId(std::int64_t accountId);
    /// The oldest id still queued, if any is.
    std::optional<std::int64_t> FirstId(std::int64_t accountId);
    /// What is queued after the id `after`, at most `count`, the oldest first.
    std::vector<QueuedNotification> After(std::int64_t accountId, std::int64_t after, std::int64_t count);
    /// Drops the ones up to the id `upTo`.
    void DropUpTo(std::int64_t accountId, std::int64_t upTo);
    /// Drops the whole queue; the ids given stay given.
    void DropAll(std::int64_t accountId);

private:
    Database& _database;
};

}  // namespace kestrelfall::backend
