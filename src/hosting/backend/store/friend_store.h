#pragma once

#include <cstdint>
#include <vector>

namespace kestrelfall::backend {

class Database;

/// The tables of friendships and of the requests that wait for an answer. A friendship is kept in both directions, so
/// that either side lists it with one lookup.
class FriendStore {
public:
    /// Brings the tables up to date.
    static void Migrate(Database& database);

    explicit FriendStore(Database& database) : _database(database) {}

    bool AreFriends(std::int64_t one, std::int64_t other);
    std::int64_t FriendCount(std::int64_t accountId);
    /// The account's friends, the oldest friendship first.
    std::vector<std::int64_t> FriendsOf(std::int64_t accountId);
    /// Makes the two friends, in both directions, and drops the requests that either sent the other.
    void Befriend(std::int64_t one, std::int64_t other, std::int64_t now);
    /// Ends the friendship in both directions; false when there was none.
    bool Unfriend(std::int64_t one, std::int64_t other);

    bool HasAsked(std::int64_t from, std::int64_t to);
    void AddRequest(std::int64_t from, std::int64_t to, std::int64_t now);
    /// False when there was no such request.
    bool RemoveRequest(std::int64_t from, std::int64_t to);
    std::int64_t RequestsTo(std::int64_t accountId);
    std::int64_t RequestsFrom(std::int64_t accountId);
    /// Who waits for the account's answer, the oldest request first.
    std::vector<std::int64_t> RequestersOf(std::int64_t accountId);

private:
    std::vector<std::int64_t> Ids(const char* sql, std::int64_t accountId);

    Database& _database;
};

}  // namespace kestrelfall::backend
