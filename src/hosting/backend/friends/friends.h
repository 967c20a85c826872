#pragma once

#include <cstdint>
#include <vector>

#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/store/friend_store.h"

namespace kestrelfall::backend {

class Accounts;
class Notifications;

/// Friends and friend requests. A request is queued to its receiver as a "FriendRequest"; two players who ask each
/// other become friends at once.
class Friends {
public:
    static constexpr std::int64_t kMaxFriends = 100;
    static constexpr std::int64_t kMaxPendingRequests = 100;

    Friends(ClientApi& api, Accounts& accounts, Notifications& notifications);
    void AddRoutes();

private:
    Reply Find(Call& call);
    Reply SendRequest(Call& call);
    Reply AcceptRequest(Call& call);
    Reply RejectRequest(Call& call);
    Reply Unfriend(Call& call);
    Reply List(Call& call);
    Reply RequestList(Call& call);

    /// Whether either of the two has as many friends as a player may have.
    bool EitherHasAllItsFriends(std::int64_t one, std::int64_t other);
    /// What anyone may see of each of the players that is still there.
    engine::Json PublicRecordsOf(const std::vector<std::int64_t>& ids, std::int64_t now);

    ClientApi& _api;
    Accounts& _accounts;
    Notifications& _notifications;
    FriendStore _store;
};

}  // namespace kestrelfall::backend
