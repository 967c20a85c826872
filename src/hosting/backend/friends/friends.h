#pragma once

#include <cstdint>

namespace kestrelfall::backend {

class Accounts;
class ClientApi;
class Database;
class Notifications;

/// Friends and friend requests. A request is queued to its receiver as a "FriendRequest"; two players who ask each
/// other become friends at once.
class Friends {
public:
    static constexpr std::int64_t kMaxFriends = 100;
    static constexpr std::int64_t kMaxPendingRequests = 100;

    Friends(ClientApi& api, Accounts& accounts, Notifications& notifications)
        : _api(api), _accounts(accounts), _notifications(notifications) {}
    static void Migrate(Database& database);
    void AddRoutes();

private:
    ClientApi& _api;
    Accounts& _accounts;
    Notifications& _notifications;
};

}  // namespace kestrelfall::backend
