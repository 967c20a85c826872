/*
 * Answers the poll: it tells `onPing` of the player, acknowledges what the client has seen, and
 * replies with what follows. An empty result is first offered to `holdEmptyPoll`, which may supply
 * the response instead.
 */
#include "hosting/backend/client_api/sessions.h"

#include <algorithm>

#include "backendschema/endpoints.h"
#include "hosting/backend/client_api/notifications.h"

namespace kestrelfall::backend {

void Sessions::AddRoutes() {
    static constexpr RawRoute<Sessions> kRoutes[] = {
        {api::kPing, &Sessions::Ping},
    };
    backend::AddRoutes(_api, *this, kRoutes);
}

http::Response Sessions::Ping(Call& call) {
    if (onPing) onPing(call.accountId, call.now);
    // A negative id counts as 0, which acknowledges nothing.
    const std::int64_t acknowledged = std::max<std::int64_t>(0, call.Int("NotificationId"));
    const std::string list = _notifications.Poll(call.accountId, acknowledged);
    if (list.empty() && holdEmptyPoll) {
        if (auto held = holdEmptyPoll(call.accountId, acknowledged)) return std::move(*held);
    }
    return http::Response::Json(200, Notifications::PollReply(list));
}

}  // namespace kestrelfall::backend
