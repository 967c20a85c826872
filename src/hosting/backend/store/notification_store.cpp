#include "hosting/backend/store/notification_store.h"

#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE notifications (account_id INTEGER NOT NULL, id INTEGER NOT NULL, type TEXT NOT NULL, "
     "data TEXT NOT NULL, PRIMARY KEY (account_id, id)) WITHOUT ROWID;"
     "CREATE TABLE notification_counters (account_id INTEGER PRIMARY KEY, last_id INTEGER NOT NULL);"},
};

}  // namespace

void NotificationStore::Migrate(Database& database) { database.Migrate("notifications", kSteps); }

std::int64_t NotificationStore::Add(std::int64_t accountId, std::string_view type, std::string_view data,
                                    std::int64_t kept) {
    _database.Execute(
        "INSERT INTO notification_counters (account_id, last_id) VALUES (?, 1) "
        "ON CONFLICT (account_id) DO UPDATE SET last_id = last_id + 1",
        {accountId});
    const std::int64_t id =
        _database.QueryInt("SELECT last_id FROM notification_counters WHERE account_id = ?", {accountId}).value_or(1);
    _database.Execute("INSERT INTO notifications (account_id, id, type, data) VALUES (?, ?, ?, ?)",
                      {accountId, id, type, data});
    DropUpTo(accountId, id - kept);
    return id;
}

std::int64_t NotificationStore::LastId(std::int64_t accountId) {
    return _database.QueryInt("SELECT last_id FROM notification_counters WHERE account_id = ?", {accountId})
        .value_or(0);
}

std::optional<std::int64_t> NotificationStore::FirstId(std::int64_t accountId) {
    return _database.QueryInt("SELECT MIN(id) FROM notifications WHERE account_id = ?", {accountId});
}

std::vector<QueuedNotification> NotificationStore::After(std::int64_t accountId, std::int64_t after,
                                                         std::int64_t count) {
    std::vector<QueuedNotification> queued;
    _database.Query("SELECT id, type, data FROM notifications WHERE account_id = ? AND id > ? ORDER BY id LIMIT ?",
                    {accountId, after, count}, [&](const Database::Row& row) {
                        queued.push_back({.id = row.Int(0), .type = row.Text(1), .data = row.Text(2)});
                    });
    return queued;
}

void NotificationStore::DropUpTo(std::int64_t accountId, std::int64_t upTo) {
    _database.Execute("DELETE FROM notifications WHERE account_id = ? AND id <= ?", {accountId, upTo});
}

void NotificationStore::DropAll(std::int64_t accountId) {
    _database.Execute("DELETE FROM notifications WHERE account_id = ?", {accountId});
}

}  // namespace kestrelfall::backend
