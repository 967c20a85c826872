#include "hosting/backend/store/friend_store.h"

#include <utility>

#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE friend_requests (from_id INTEGER NOT NULL, to_id INTEGER NOT NULL, created INTEGER NOT NULL, "
     "PRIMARY KEY (from_id, to_id)) WITHOUT ROWID;"
     "CREATE INDEX friend_requests_to ON friend_requests (to_id);"
     // Each friendship is kept in both directions, so that either side lists it with one lookup.
     "CREATE TABLE friendships (account_id INTEGER NOT NULL, friend_id INTEGER NOT NULL, created INTEGER NOT NULL, "
     "PRIMARY KEY (account_id, friend_id)) WITHOUT ROWID;"},
};

}  // namespace

void FriendStore::Migrate(Database& database) { database.Migrate("friends", kSteps); }

bool FriendStore::AreFriends(std::int64_t one, std::int64_t other) {
    return _database.QueryInt("SELECT 1 FROM friendships WHERE account_id = ? AND friend_id = ?", {one, other})
        .has_value();
}

std::int64_t FriendStore::FriendCount(std::int64_t accountId) {
    return _database.QueryInt("SELECT COUNT(*) FROM friendships WHERE account_id = ?", {accountId}).value_or(0);
}

std::vector<std::int64_t> FriendStore::FriendsOf(std::int64_t accountId) {
    return Ids("SELECT friend_id FROM friendships WHERE account_id = ? ORDER BY created, friend_id", accountId);
}

void FriendStore::Befriend(std::int64_t one, std::int64_t other, std::int64_t now) {
    for (const auto& [a, b] : {std::pair(one, other), std::pair(other, one)}) {
        _database.Execute("INSERT OR IGNORE INTO friendships (account_id, friend_id, created) VALUES (?, ?, ?)",
                          {a, b, now});
        _database.Execute("DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?", {a, b});
    }
}

bool FriendStore::Unfriend(std::int64_t one, std::int64_t other) {
    return _database.Execute(
               "DELETE FROM friendships WHERE (account_id = ? AND friend_id = ?) OR "
               "(account_id = ? AND friend_id = ?)",
               {one, other, other, one}) > 0;
}

bool FriendStore::HasAsked(std::int64_t from, std::int64_t to) {
    return _database.QueryInt("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?", {from, to}).has_value();
}

void FriendStore::AddRequest(std::int64_t from, std::int64_t to, std::int64_t now) {
    _database.Execute("INSERT INTO friend_requests (from_id, to_id, created) VALUES (?, ?, ?)", {from, to, now});
}

bool FriendStore::RemoveRequest(std::int64_t from, std::int64_t to) {
    return _database.Execute("DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?", {from, to}) > 0;
}

std::int64_t FriendStore::RequestsTo(std::int64_t accountId) {
    return _database.QueryInt("SELECT COUNT(*) FROM friend_requests WHERE to_id = ?", {accountId}).value_or(0);
}

std::int64_t FriendStore::RequestsFrom(std::int64_t accountId) {
    return _database.QueryInt("SELECT COUNT(*) FROM friend_requests WHERE from_id = ?", {accountId}).value_or(0);
}

std::vector<std::int64_t> FriendStore::RequestersOf(std::int64_t accountId) {
    return Ids("SELECT from_id FROM friend_requests WHERE to_id = ? ORDER BY created, from_id", accountId);
}

std::vector<std::int64_t> FriendStore::Ids(const char* sql, std::int64_t accountId) {
    std::vector<std::int64_t> ids;
    _database.Query(sql, {accountId}, [&](const Database::Row& row) { ids.push_back(row.Int(0)); });
    return ids;
}

}  // namespace kestrelfall::backend
