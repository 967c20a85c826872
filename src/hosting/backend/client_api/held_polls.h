#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "hosting/backend/http/message.h"

namespace kestrelfall::backend {

class Notifications;

/// Polls that found nothing new, held open until something is queued for their account or until they have waited
/// their longest. A player whose news is on its way hears of it when it is queued, not at its next poll, and is still
/// answered in time for the client's own limit on a call. One poll is held for each account: a second one answers
/// the first at once, empty.
class HeldPolls {
public:
    using Clock = std::chrono::steady_clock;

    HeldPolls(Notifications& notifications, std::chrono::milliseconds longest);
    ~HeldPolls();
    HeldPolls(const HeldPolls&) = delete;
    HeldPolls& operator=(const HeldPolls&) = delete;

    /// The reply to a poll that acknowledged up to `acknowledged` and found nothing after it.
    http::Response Hold(std::int64_t accountId, std::int64_t acknowledged, Clock::time_point now);
    /// Answers the held polls of accounts whose news was queued since, once the transactions that queued it have
    /// ended, and those that have waited their longest. Call it after each request and several times a second.
    void Answer(Clock::time_point now);

    std::size_t count() const { return _held.size(); }

private:
    struct Held {
        std::int64_t acknowledged = 0;
        Clock::time_point until;
        std::shared_ptr<http::LaterReply> reply;
    };

    Notifications& _notifications;
    const std::chrono::milliseconds _longest;
    std::unordered_map<std::int64_t, Held> _held;
    std::unordered_set<std::int64_t> _news;  ///< Held accounts for which something was queued.
    Clock::time_point _nextExpiry = Clock::time_point::max();
};

}  // namespace kestrelfall::backend
