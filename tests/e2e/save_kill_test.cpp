/*
 * Kills processes in the middle of saving and checks that the data folder still loads, then starts
 * the game program on files that are no saves at all. In the first test a forked child saves in an
 * endless loop, while the parent waits on a pipe for its first finished save, kills it up to about
 * five milliseconds later and loads the result. The two share the data folder and that pipe, and
 * each child continues from what the parent loaded last.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/core.h>

#include <csignal>

#include "content/playerdata/game_data_manager.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/storage/files.h"
#include "support/process.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

/// Each save holds as much experience as it holds cores, so that a mix of two saves would show.
[[noreturn]] void SaveUntilKilled(int startedPipe) {
    GameData& data = *GameDataManager::gameData();
    alarm(60);  // In case the test itself is killed first.
    for (bool isFirst = true;; isFirst = false) {
        data.playerProgression().AddExp(1);
        data.playerResources().inventory().AddItem(std::make_shared<ItemEntry>("MemoryCore"), 1);
        GameDataManager::Save();
        // No byte is written: closing the last write end is the signal that one save is complete.
        // Later rounds must leave the number alone, since a file opened by a save could have it by
        // then.
        if (isFirst) close(startedPipe);
    }
}

/// What killed saves have left beside the file.
int CountLeftovers(const std::filesystem::path& folder) {
    return static_cast<int>(std::ranges::count_if(std::filesystem::directory_iterator(folder), [](const auto& entry) {
        return entry.path().filename().string().starts_with("GameData.dat.new-");
    }));
}

TEST(SaveKillTest, AProcessKilledWhileSavingLeavesAFileThatLoadsAndNothingElse) {
    support::TestWorld world;
    GameDataManager::Load();
    engine::Random random(1);
    int lastExp = 0;
    int leftovers = 0;
    for (int round = 0; round < 40; ++round) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveUntilKilled(started[1]);

        // Until the parent drops its own copy of the write end, the read below could not see the
        // end of the pipe.
        close(started[1]);
        char none = 0;
        EXPECT_EQ(read(started[0], &none, 1), 0);
        close(started[0]);
        usleep(random.Range(0, 5000));  // Not a wait for anything: it picks the moment of the kill.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        // Counted once the child is reaped and before the load, which is expected to clear the
        // folder.
        leftovers += CountLeftovers(world.dataFolder());
        GameDataManager::Load();
        ASSERT_EQ(CountLeftovers(world.dataFolder()), 0);
        GameData& data = *GameDataManager::gameData();
        const int exp = data.playerProgression().playerExp();
        // Compares with the previous round and stores the new value in one step. It must grow
        // because each child finishes a save before the kill: from 7 loaded, a kill during the
        // save of 10 leaves 9 or 10, with as many cores.
        ASSERT_GT(exp, std::exchange(lastExp, exp));
        ASSERT_EQ(data.playerResources().inventory().GetQuantityById("MemoryCore"), exp);
    }
    EXPECT_GT(leftovers, 0) << "No kill came in the middle of a save";
}

TEST(SaveKillTest, TheGameKeepsEachDamagedSaveWithOneWarningAndClearsWhatKilledSavesLeft) {
    const support::TemporaryFolder folder;
    for (int start = 1; start <= 2; ++start) {
        const std::string damaged = fmt::format("not a save, number {}", start);
        folder.Write("GameData.dat", damaged);
        folder.Write(fmt::format("GameData.dat.new-killd{}", start), "part of a save");
        support::Process game({support::ProgramPath("kestrelfall-bench"), "shot", "--headless", "--frames", "2",
                               "--pictures", "1", "--data-dir", folder.path()});
        ASSERT_EQ(game.Wait(), 0) << game.output();

        const auto linesWith = [&](std::string_view part) {
            return std::ranges::count_if(engine::text::Split(game.output(), '\n'),
                                         [&](std::string_view line) { return line.find(part) != line.npos; });
        };
        EXPECT_EQ(linesWith(" warning: Failed to load data at "), 1) << game.output();
        EXPECT_EQ(linesWith(" error: "), 0) << game.output();
        EXPECT_EQ(engine::storage::ReadFile(folder.path() / fmt::format("GameData.dat.damaged-{}", start)), damaged);
        EXPECT_EQ(CountLeftovers(folder.path()), 0);
    }
    // Both rounds ran in the same folder, so the second damaged file had to take a new number
    // instead of replacing the first.
    EXPECT_EQ(engine::storage::ReadFile(folder.path() / "GameData.dat.damaged-1"), "not a save, number 1");
}

}  // namespace
}  // namespace kestrelfall
