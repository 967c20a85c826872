#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/http/message.h"

namespace kestrelfall::backend {

class Notifications;

/// What keeps a session alive once a sign-in has started it: the poll, which every player sends every few seconds
/// while the game runs, and which acknowledges the session's notifications and brings those that follow.
class Sessions {
public:
    Sessions(ClientApi& api, Notifications& notifications) : _api(api), _notifications(notifications) {}
    void AddRoutes();

    /// Hears each poll of a player, who is online while polling.
    std::function<void(std::int64_t accountId, std::int64_t now)> onPing;
    /// The later reply to a poll that found nothing, when the player has news on its way; none answers it now.
    std::function<std::optional<http::Response>(std::int64_t accountId, std::int64_t acknowledged)> holdEmptyPoll;

private:
    http::Response Ping(Call& call);

    ClientApi& _api;
    Notifications& _notifications;
};

}  // namespace kestrelfall::backend
