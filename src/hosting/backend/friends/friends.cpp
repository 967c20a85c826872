#include "hosting/backend/friends/friends.h"

#include "backendschema/endpoints.h"
#include "hosting/backend/accounts/accounts.h"
#include "hosting/backend/client_api/notifications.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

using engine::Json;

http::Refusal NotAsked() { return Refuse(Code::NoSuchRequest, "This player has not asked to be your friend"); }
http::Refusal AtTheLimit() { return Refuse(Code::FriendLimit, "A player may have at most 100 friends"); }

}  // namespace

Friends::Friends(ClientApi& api, Accounts& accounts, Notifications& notifications)
    : _api(api), _accounts(accounts), _notifications(notifications), _store(api.database()) {}

void Friends::AddRoutes() {
    static constexpr Route<Friends> kRoutes[] = {
        {api::kFindFriend, &Friends::Find},
        {api::kSendFriendRequest, &Friends::SendRequest},
        {api::kAcceptFriendRequest, &Friends::AcceptRequest},
        {api::kRejectFriendRequest, &Friends::RejectRequest},
        {api::kDeleteFriend, &Friends::Unfriend},
        {api::kFriendList, &Friends::List},
        {api::kFriendRequestList, &Friends::RequestList},
    };
    backend::AddRoutes(_api, *this, kRoutes);
}

Reply Friends::Find(Call& call) {
    auto record = _accounts.PublicRecordOf(call.Int("AccountId"), call.now);
    if (!record) return Refuse(Code::UnknownAccount, "There is no player with this id");
    return std::move(*record);
}

Reply Friends::SendRequest(Call& call) {
    const std::int64_t other = call.Int("PlayerId");
    if (other == call.accountId) return Refuse(Code::InvalidRequest, "You cannot befriend yourself");
    if (!_accounts.Exists(other)) return Refuse(Code::UnknownAccount, "There is no player with this id");
    if (_store.AreFriends(call.accountId, other)) return Refuse(Code::AlreadyFriends, "You are friends already");
    if (EitherHasAllItsFriends(call.accountId, other)) return AtTheLimit();
    Database::Transaction transaction(_api.database());
    if (_store.HasAsked(other, call.accountId)) {
        _store.Befriend(call.accountId, other, call.now);
    } else if (!_store.HasAsked(call.accountId, other)) {
        if (_store.RequestsTo(other) >= kMaxPendingRequests ||
            _store.RequestsFrom(call.accountId) >= kMaxPendingRequests)
            return Refuse(Code::LimitReached, "Too many friend requests are waiting");
        _store.AddRequest(call.accountId, other, call.now);
        _notifications.Queue(other, Notice::FriendRequest,
                             Json(Json::Object{{"AccountId", call.accountId},
                                               {"DisplayName", _accounts.DisplayNameOf(call.accountId)}}));
    }
    transaction.Commit();
    return EmptyReply();
}

Reply Friends::AcceptRequest(Call& call) {
    const std::int64_t other = call.Int("PlayerId");
    if (!_store.HasAsked(other, call.accountId)) return NotAsked();
    if (EitherHasAllItsFriends(call.accountId, other)) return AtTheLimit();
    Database::Transaction transaction(_api.database());
    _store.Befriend(call.accountId, other, call.now);
    transaction.Commit();
    return EmptyReply();
}

Reply Friends::RejectRequest(Call& call) {
    if (!_store.RemoveRequest(call.Int("PlayerId"), call.accountId)) return NotAsked();
    return EmptyReply();
}

Reply Friends::Unfriend(Call& call) {
    Database::Transaction transaction(_api.database());
    if (!_store.Unfriend(call.accountId, call.Int("PlayerId")))
        return Refuse(Code::NotFound, "This player is not your friend");
    transaction.Commit();
    return EmptyReply();
}

Reply Friends::List(Call& call) {
    return Json(Json::Object{{"FriendList", PublicRecordsOf(_store.FriendsOf(call.accountId), call.now)}});
}

Reply Friends::RequestList(Call& call) {
    return Json(Json::Object{{"RequestList", PublicRecordsOf(_store.RequestersOf(call.accountId), call.now)}});
}

bool Friends::EitherHasAllItsFriends(std::int64_t one, std::int64_t other) {
    return _store.FriendCount(one) >= kMaxFriends || _store.FriendCount(other) >= kMaxFriends;
}

Json Friends::PublicRecordsOf(const std::vector<std::int64_t>& ids, std::int64_t now) {
    Json::Array records;
    for (const std::int64_t id : ids)
        if (auto record = _accounts.PublicRecordOf(id, now)) records.push_back(std::move(*record));
    return Json(std::move(records));
}

}  // namespace kestrelfall::backend
