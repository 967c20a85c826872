#include "hosting/backend/client_api/notifications.h"

#include <fmt/core.h>

#include <cstdlib>
#include <optional>

#include "backendschema/records.h"
#include "engine/core/log.h"

namespace kestrelfall::backend {
namespace {

/// Answers the id given to the new notification.
std::int64_t Insert(NotificationStore& store, std::int64_t accountId, VorqNotificationType type,
                    const engine::Json& data) {
    // Under test, a payload that its type's record does not describe is a fault of the host's, and stops it at once.
    // The host that ships checks nothing here, and queues what it is given.
    if (api::checksRecords) {
        if (const std::string mismatch = api::PayloadMismatchOf(type, data); !mismatch.empty()) {
            engine::log::Error("A {} notification does not match its record: {}", NotificationName(type), mismatch);
            std::abort();
        }
    }
    return store.Add(accountId, NotificationName(type), data.Dump(), Notifications::kMaxQueued);
}

}  // namespace

void Notifications::QueueInto(Database& database, std::int64_t accountId, VorqNotificationType type,
                              const engine::Json& data) {
    NotificationStore store(database);
    Insert(store, accountId, type, data);
}

Notifications::Counter& Notifications::CounterOf(std::int64_t accountId) {
    const auto found = _counters.find(accountId);
    if (found != _counters.end()) return found->second;
    Counter counter;
    counter.lastQueued = _store.LastId(accountId);
    // Everything up to the first still queued has been acknowledged.
    const std::optional<std::int64_t> first = _store.FirstId(accountId);
    counter.lastAcknowledged = first ? *first - 1 : counter.lastQueued;
    return _counters.emplace(accountId, counter).first->second;
}

void Notifications::Queue(std::int64_t accountId, VorqNotificationType type, const engine::Json& data) {
    Counter& counter = CounterOf(accountId);
    counter.lastQueued = Insert(_store, accountId, type, data);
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
        _store.DropUpTo(accountId, acknowledged);
        counter.lastAcknowledged = std::min(acknowledged, counter.lastQueued);
    }
    if (counter.lastQueued <= acknowledged) return {};
    std::string list;
    for (const QueuedNotification& queued : _store.After(accountId, acknowledged, kMaxPerPoll)) {
        // The payload was written by this host as JSON, so it goes out as it is.
        list += fmt::format(R"({}{{"NotificationId":{},"Type":{},"Data":{}}})", list.empty() ? "" : ",", queued.id,
                            engine::Json(queued.type).Dump(), queued.data);
    }
    return list;
}

void Notifications::Clear(std::int64_t accountId) {
    Counter& counter = CounterOf(accountId);
    _store.DropAll(accountId);
    counter.lastAcknowledged = counter.lastQueued;
}

}  // namespace kestrelfall::backend
