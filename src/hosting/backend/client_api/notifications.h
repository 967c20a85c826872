#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backendschema/notifications.h"
#include "engine/core/json.h"
#include "hosting/backend/store/notification_store.h"

namespace kestrelfall::backend {

class Database;

using Notice = VorqNotificationType;

/// Each account's queue of notifications, with ids that only grow for that account. A poll that carries id N
/// acknowledges everything up to N and is answered with what follows; 0 acknowledges nothing. Queueing happens inside
/// the caller's transaction, so a change and its notification are kept together or not at all.
class Notifications {
public:
    /// A poll hands out at most this many; the client asks again at once with the last of them.
    static constexpr int kMaxPerPoll = 100;
    /// The oldest beyond this many unacknowledged are dropped: the state they told of is in the tables anyway.
    static constexpr int kMaxQueued = 500;

    explicit Notifications(Database& database) : _store(database) {}

    /// `data` is the type's payload, an object.
    void Queue(std::int64_t accountId, VorqNotificationType type, const engine::Json& data);
    /// Acknowledges up to `acknowledged` and answers the rest, as the "Notifications" of a poll's reply. Answers an
    /// empty text without touching the database when nothing is queued beyond it.
    std::string Poll(std::int64_t accountId, std::int64_t acknowledged);
    /// Sign-in starts a session with nothing queued.
    void Clear(std::int64_t accountId);
    /// Another process may have queued some: read the counters anew.
    void Forget() { _counters.clear(); }

    /// The body of a poll's reply, with the "Notifications" that `Poll` answered.
    static std::string PollReply(const std::string& list);

    /// Hears of every notification that this queues, with its account, before the caller's transaction ends.
    std::function<void(std::int64_t accountId)> onQueued;

    /// Queues on a database that is not the host's own, as the operator's commands do.
    static void QueueInto(Database& database, std::int64_t accountId, VorqNotificationType type,
                          const engine::Json& data);

private:
    struct Counter {
        std::int64_t lastQueued = 0;
        std::int64_t lastAcknowledged = 0;
    };
    Counter& CounterOf(std::int64_t accountId);

    NotificationStore _store;
    std::unordered_map<std::int64_t, Counter> _counters;
};

}  // namespace kestrelfall::backend
