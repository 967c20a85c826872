/*
 * Parks polls and answers each one later, when news comes for its account or its time runs out.
 * Hold keeps one reply per account, the callback set on the notifications marks accounts with
 * news, and Answer gives out what is due. Nothing here wakes by itself, so a parked reply waits
 * for the next Answer.
 */
#include "hosting/backend/client_api/held_polls.h"

#include <algorithm>

#include "engine/core/log.h"
#include "hosting/backend/client_api/notifications.h"
#include "hosting/backend/client_api/refusal_codes.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

http::Response Nothing() { return http::Response::Json(200, Notifications::PollReply("")); }

}  // namespace

HeldPolls::HeldPolls(Notifications& notifications, std::chrono::milliseconds longest)
    : _notifications(notifications), _longest(longest) {
    _notifications.onQueued = [this](std::int64_t accountId) {
        // Only marks the account; Answer reads the list, as the transaction behind the news may
        // yet be undone.
        if (_held.contains(accountId)) _news.insert(accountId);
    };
}

HeldPolls::~HeldPolls() {
    // The callback captures this object, so it must not outlive it.
    _notifications.onQueued = nullptr;
    for (auto& [account, held] : _held) held.reply->Give(Nothing());
}

http::Response HeldPolls::Hold(std::int64_t accountId, std::int64_t acknowledged, Clock::time_point now) {
    auto reply = std::make_shared<http::LaterReply>();
    Held& held = _held[accountId];
    // A newer poll of the same account ends the older one empty-handed.
    if (held.reply) held.reply->Give(Nothing());
    held = {.acknowledged = acknowledged, .until = now + _longest, .reply = reply};
    // May be too early, never too late: with a 3 s hold, a poll at 0 s replaced at 1 s leaves 3 s
    // here, and the scan then moves it to 4 s.
    _nextExpiry = std::min(_nextExpiry, held.until);
    return http::Response::Later(std::move(reply));
}

void HeldPolls::Answer(Clock::time_point now) {
    for (const std::int64_t account : std::exchange(_news, {})) {
        const auto held = _held.find(account);
        if (held == _held.end()) continue;
        http::Response response;
        try {
            const std::string list = _notifications.Poll(account, held->second.acknowledged);
            if (list.empty()) continue;  // Its transaction did not last.
            response = http::Response::Json(200, Notifications::PollReply(list));
        } catch (const StoreFault& fault) {
            engine::log::Error("A held poll failed: {}", fault.what());
            response = Refuse(Code::ServerFailure, "The server failed to answer").ToResponse();
        }
        held->second.reply->Give(std::move(response));
        _held.erase(held);
    }
    if (now < _nextExpiry) return;
    _nextExpiry = Clock::time_point::max();
    for (auto held = _held.begin(); held != _held.end();) {
        if (held->second.until <= now) {
            held->second.reply->Give(Nothing());
            held = _held.erase(held);
        } else {
            _nextExpiry = std::min(_nextExpiry, held->second.until);
            ++held;
        }
    }
}

}  // namespace kestrelfall::backend
