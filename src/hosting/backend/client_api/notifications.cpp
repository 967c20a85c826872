#include "hosting/backend/client_api/notifications.h"

#include <fmt/core.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE notifications (account_id INTEGER NOT NULL, id INTEGER NOT NULL, type TEXT NOT NULL, "
     "data TEXT NOT NULL, PRIMARY KEY (account_id, id)) WITHOUT ROWID;"
     "CREATE TABLE notification_counters (account_id INTEGER PRIMARY KEY, last_id INTEGER NOT NULL);"},
};

/// Answers the id given to the new notification.
std::int64_t Insert(Database& database, std::int64_t accountId, VorqNotificationType type, const engine::Json& data) {
#ifndef NDEBUG
    // In a debug build, a payload that its type's record does not describe is a fault of the host's.
    if (const std::string mismatch = api::PayloadMismatchOf(type, data); !mismatch.empty()) {
        engine::log::Error("A {} notification does not match its record: {}", NotificationName(type), mismatch);
        std::abort();
    }
#endif
    database.Execute(
        "INSERT INTO notification_counters (account_id, last_id) VALUES (?, 1) "
        "ON CONFLICT (account_id) DO UPDATE SET last_id = last_id + 1",
        {accountId});
    const std::int64_t id =
        database.QueryInt("SELECT last_id FROM notification_counters WHERE account_id = ?", {accountId}).value_or(1);
    const std::string payload = data.Dump();
    database.Execute("INSERT INTO notifications (account_id, id, type, data) VALUES (?, ?, ?, ?)",
                     {accountId, id, NotificationName(type), std::string_view(payload)});
    database.Execute("DELETE FROM notifications WHERE account_id = ? AND id <= ?",
                     {accountId, id - Notifications::kMaxQueued});
    return id;
}

}  // namespace

void Notifications::Migrate(Database& database) { database.Migrate("notifications", kSteps); }

void Notifications::QueueInto(Database& database, std::int64_t accountId, VorqNotificationType type,
                              const engine::Json& data) {
    Insert(database, accountId, type, data);
}

Notifications::Counter& Notifications::CounterOf(std::int64_t accountId) {
    const auto found = _counters.find(accountId);
    if (found != _counters.end()) return found->second;
    Counter counter;
    counter.lastQueued =
        _database.QueryInt("SELECT last_id FROM notification_counters WHERE account_id = ?", {accountId}).value_or(0);
    // Everything up to the first still queued has been acknowledged.
    const auto first = _database.QueryInt("SELECT MIN(id) FROM notifications WHERE account_id = ?", {accountId});
    counter.lastAcknowledged = first ? *first - 1 : counter.lastQueued;
    return _counters.emplace(accountId, counter).first->second;
}

void Notifications::Queue(std::int64_t accountId, VorqNotificationType type, const engine::Json& data) {
    Counter& counter = CounterOf(accountId);
    counter.lastQueued = Insert(_database, accountId, type, data);
    if (onQueued) onQueued(accountId);
}

std::string Notifications::PollReply(const std::string& list) {
    constexpr std::string_view kHead = R"({"Pong":true,"Notifications":[)", kTail = "]}";
    std::string reply;
    reply.reserve(kHead.size() + list.size() + kTail.size());  // One allocation: polls are most of the traffic.
    reply.append(kHead).append(list).append(kTail);
    return reply;
}

std::string Notifications::Poll(std::int64_t accountId, std::int64_t acknowledged) {
    Counter& counter = CounterOf(accountId);
    if (acknowledged > counter.lastAcknowledged) {
        _database.Execute("DELETE FROM notifications WHERE account_id = ? AND id <= ?", {accountId, acknowledged});
        counter.lastAcknowledged = std::min(acknowledged, counter.lastQueued);
    }
    if (counter.lastQueued <= acknowledged) return {};
    std::string list;
    _database.Query("SELECT id, type, data FROM notifications WHERE account_id = ? AND id > ? ORDER BY id LIMIT ?",
                    {accountId, acknowledged, std::int64_t(kMaxPerPoll)}, [&](const Database::Row& row) {
                        // The payload was written by this host as JSON, so it goes out as it is.
                        list += fmt::format(R"({}{{"NotificationId":{},"Type":{},"Data":{}}})", list.empty() ? "" : ",",
                                            row.Int(0), engine::Json(row.Text(1)).Dump(), row.Text(2));
                    });
    return list;
}

void Notifications::Clear(std::int64_t accountId) {
    Counter& counter = CounterOf(accountId);
    _database.Execute("DELETE FROM notifications WHERE account_id = ?", {accountId});
    counter.lastAcknowledged = counter.lastQueued;
}

}  // namespace kestrelfall::backend
