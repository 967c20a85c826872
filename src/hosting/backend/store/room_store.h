#pragma once

#include <cstdint>

namespace kestrelfall::backend {

class Database;

/// The table of the matches that the lobbies open: each room's id, and whether its rewards were granted.
class RoomStore {
public:
    explicit RoomStore(Database& database) : _database(database) {}
    /// Brings the table up to date.
    static void Migrate(Database& database);

    /// A new room's id, never one that was used before.
    std::int64_t Add(std::int64_t createdAt);
    /// Marks the room's rewards as granted; false when they were granted already.
    bool MarkGranted(std::int64_t roomId);

private:
    Database& _database;
};

}  // namespace kestrelfall::backend
