#include "hosting/backend/store/room_store.h"

#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

constexpr Migration kSteps[] = {
    // Room ids are never used twice, so that a match's rewards are granted once however often its results come.
    {1,
     "CREATE TABLE match_rooms (id INTEGER PRIMARY KEY AUTOINCREMENT, created INTEGER NOT NULL, "
     "granted INTEGER NOT NULL DEFAULT 0);"},
};

}  // namespace

void RoomStore::Migrate(Database& database) { database.Migrate("lobby", kSteps); }

std::int64_t RoomStore::Add(std::int64_t createdAt) {
    _database.Execute("INSERT INTO match_rooms (created) VALUES (?)", {createdAt});
    return _database.lastInsertId();
}

bool RoomStore::MarkGranted(std::int64_t roomId) {
    return _database.Execute("UPDATE match_rooms SET granted = 1 WHERE id = ? AND granted = 0", {roomId}) > 0;
}

}  // namespace kestrelfall::backend
