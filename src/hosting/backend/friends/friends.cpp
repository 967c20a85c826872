#include "hosting/backend/friends/friends.h"

#include "backendschema/endpoints.h"
#include "hosting/backend/accounts/accounts.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/client_api/notifications.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

using Kind = Field::Kind;
using engine::Json;

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE friend_requests (from_id INTEGER NOT NULL, to_id INTEGER NOT NULL, created INTEGER NOT NULL, "
     "PRIMARY KEY (from_id, to_id)) WITHOUT ROWID;"
     "CREATE INDEX friend_requests_to ON friend_requests (to_id);"
     // Each friendship is kept in both directions, so that either side lists it with one lookup.
     "CREATE TABLE friendships (account_id INTEGER NOT NULL, friend_id INTEGER NOT NULL, created INTEGER NOT NULL, "
     "PRIMARY KEY (account_id, friend_id)) WITHOUT ROWID;"},
};

const Field kPlayerId{.name = "PlayerId", .kind = Kind::Int, .min = -1};

}  // namespace

void Friends::Migrate(Database& database) { database.Migrate("friends", kSteps); }

void Friends::AddRoutes() {
    const auto count = [&database = _api.database()](const char* sql, std::int64_t id) {
        return database.QueryInt(sql, {id}).value_or(0);
    };
    const auto areFriends = [&database = _api.database()](std::int64_t one, std::int64_t other) {
        return database.QueryInt("SELECT 1 FROM friendships WHERE account_id = ? AND friend_id = ?", {one, other})
            .has_value();
    };
    const auto befriend = [&database = _api.database()](std::int64_t one, std::int64_t other, std::int64_t now) {
        for (const auto& [a, b] : {std::pair(one, other), std::pair(other, one)}) {
            database.Execute("INSERT OR IGNORE INTO friendships (account_id, friend_id, created) VALUES (?, ?, ?)",
                             {a, b, now});
            database.Execute("DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?", {a, b});
        }
    };
    const auto listOf = [this](const char* sql, const Call& call) {
        Json::Array list;
        std::vector<std::int64_t> ids;
        _api.database().Query(sql, {call.accountId}, [&](const Database::Row& row) { ids.push_back(row.Int(0)); });
        for (const std::int64_t id : ids)
            if (auto record = _accounts.PublicRecordOf(id, call.now)) list.push_back(std::move(*record));
        return Json(std::move(list));
    };
    const char* kFriendCount = "SELECT COUNT(*) FROM friendships WHERE account_id = ?";

    _api.Add(api::kFindFriend, {{.name = "AccountId", .kind = Kind::Int, .min = -1}}, [this](Call& call) -> Reply {
        auto record = _accounts.PublicRecordOf(call.Int("AccountId"), call.now);
        if (!record) return Refuse(Code::UnknownAccount, "There is no player with this id");
        return std::move(*record);
    });

    _api.Add(api::kSendFriendRequest, {kPlayerId}, [=, this, &database = _api.database()](Call& call) -> Reply {
        const std::int64_t other = call.Int("PlayerId");
        if (other == call.accountId) return Refuse(Code::InvalidRequest, "You cannot befriend yourself");
        if (!_accounts.Exists(other)) return Refuse(Code::UnknownAccount, "There is no player with this id");
        if (areFriends(call.accountId, other)) return Refuse(Code::AlreadyFriends, "You are friends already");
        if (count(kFriendCount, call.accountId) >= kMaxFriends || count(kFriendCount, other) >= kMaxFriends)
            return Refuse(Code::FriendLimit, "A player may have at most 100 friends");
        Database::Transaction transaction(database);
        const bool isAsked =
            database.QueryInt("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?", {other, call.accountId})
                .has_value();
        if (isAsked) {
            befriend(call.accountId, other, call.now);
        } else if (!database.QueryInt("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?",
                                      {call.accountId, other})) {
            if (count("SELECT COUNT(*) FROM friend_requests WHERE to_id = ?", other) >= kMaxPendingRequests ||
                count("SELECT COUNT(*) FROM friend_requests WHERE from_id = ?", call.accountId) >= kMaxPendingRequests)
                return Refuse(Code::LimitReached, "Too many friend requests are waiting");
            database.Execute("INSERT INTO friend_requests (from_id, to_id, created) VALUES (?, ?, ?)",
                             {call.accountId, other, call.now});
            _notifications.Queue(other, Notice::FriendRequest,
                                 Json(Json::Object{{"AccountId", call.accountId},
                                                   {"DisplayName", _accounts.DisplayNameOf(call.accountId)}}));
        }
        transaction.Commit();
        return EmptyReply();
    });

    _api.Add(api::kAcceptFriendRequest, {kPlayerId}, [=, &database = _api.database()](Call& call) -> Reply {
        const std::int64_t other = call.Int("PlayerId");
        if (!database.QueryInt("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?",
                               {other, call.accountId}))
            return Refuse(Code::NoSuchRequest, "This player has not asked to be your friend");
        if (count(kFriendCount, call.accountId) >= kMaxFriends || count(kFriendCount, other) >= kMaxFriends)
            return Refuse(Code::FriendLimit, "A player may have at most 100 friends");
        Database::Transaction transaction(database);
        befriend(call.accountId, other, call.now);
        transaction.Commit();
        return EmptyReply();
    });

    _api.Add(api::kRejectFriendRequest, {kPlayerId}, [&database = _api.database()](Call& call) -> Reply {
        if (database.Execute("DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?",
                             {call.Int("PlayerId"), call.accountId}) == 0)
            return Refuse(Code::NoSuchRequest, "This player has not asked to be your friend");
        return EmptyReply();
    });

    _api.Add(api::kDeleteFriend, {kPlayerId}, [&database = _api.database()](Call& call) -> Reply {
        const std::int64_t other = call.Int("PlayerId");
        Database::Transaction transaction(database);
        const int removed = database.Execute(
            "DELETE FROM friendships WHERE (account_id = ? AND friend_id = ?) OR "
            "(account_id = ? AND friend_id = ?)",
            {call.accountId, other, other, call.accountId});
        if (removed == 0) return Refuse(Code::NotFound, "This player is not your friend");
        transaction.Commit();
        return EmptyReply();
    });

    _api.Add(api::kFriendList, {}, [=](Call& call) -> Reply {
        return Json(Json::Object{
            {"FriendList",
             listOf("SELECT friend_id FROM friendships WHERE account_id = ? ORDER BY created, friend_id", call)}});
    });
    _api.Add(api::kFriendRequestList, {}, [=](Call& call) -> Reply {
        return Json(Json::Object{
            {"RequestList",
             listOf("SELECT from_id FROM friend_requests WHERE to_id = ? ORDER BY created, from_id", call)}});
    });
}

}  // namespace kestrelfall::backend
