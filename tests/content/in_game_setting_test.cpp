/*
 * Queues a database job that fails and three saves behind it, then reads the resulting file with
 * plain SQLite to see that the later jobs still ran in order.
 */
#include "content/playerdata/in_game_setting.h"

#include <sqlite3.h>

#include "content/playerdata/sqlite_handler.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

// SQL joins the three columns into one text, so the callback needs only cells[0]. It returns 0
// because any other value makes sqlite3_exec stop at that row.
std::vector<std::string> Rows(const std::filesystem::path& database) {
    const auto collect = [](void* rows, int, char** cells, char**) {
        static_cast<std::vector<std::string>*>(rows)->emplace_back(cells[0]);
        return 0;
    };
    std::vector<std::string> rows;
    sqlite3* connection = nullptr;
    sqlite3_open(database.c_str(), &connection);
    sqlite3_exec(connection, "SELECT id || ' ' || volume || ' ' || graphic FROM InGameSettingData ORDER BY id", collect,
                 &rows, nullptr);
    sqlite3_close(connection);
    return rows;
}

TEST(InGameSettingTest, JobsRunInTurnPastOneThatFails) {
    support::TestWorld world;
    auto& handler = world.Add<SQLiteHandler>();
    auto& setting = world.Add<InGameSetting>();
    // A directory in the place of the database file makes the first job fail.
    std::filesystem::create_directories(world.dataFolder() / "Folder");

    handler.StartDatabaseProcess("Folder", InGameSettingData{});
    for (const InGameSettingData row : {InGameSettingData{1, 0.5f, 1}, {2, 1.0f, 0}, {1, 0.25f, 3}}) {
        setting.settingData = row;
        setting.SaveSetting();
        world.Step(2);
    }
    ASSERT_TRUE(world.RunUntil([&] { return !handler.isProcess(); }));

    EXPECT_THAT(world.log.TakeErrors(), testing::ElementsAre(testing::StartsWith("Database Error : ")));
    // Id 1 was saved twice and holds the later 0.25, so a save replaces the row with its id and
    // the jobs kept their order.
    EXPECT_THAT(Rows(world.dataFolder() / "InGameSettingData"), testing::ElementsAre("1 0.25 3", "2 1.0 0"));
}

}  // namespace
}  // namespace kestrelfall
