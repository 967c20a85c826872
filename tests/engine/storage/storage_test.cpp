/*
 * Checks what the engine keeps on disk: plain files, settings, credentials and the device id. Most
 * tests that use the fixture write values, restart the world and read them back, so that these
 * come from the files. A plain Restart keeps the data folder, and passing another one gives a
 * different device id.
 */
#include <sys/resource.h>

#include <csignal>

#include "engine/storage/credentials.h"
#include "engine/storage/device.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::SizeIs;

class StorageTest : public support::WorldTest {
protected:
    const fs::path settingsFile = world.dataFolder() / "settings.json";
};

/// Writes a file that is larger than the process may, so that the system steps in halfway through it.
void WriteBeyondLimit(const fs::path& path, void (*onLimit)(int)) {
    // The hard limit is lowered along with the soft one, which an ordinary process cannot undo, so
    // this has to run in the child process of EXPECT_EXIT.
    constexpr rlimit kLimit{4096, 4096};
    std::signal(SIGXFSZ, onLimit);
    setrlimit(RLIMIT_FSIZE, &kLimit);
    try {
        // This is twice the limit. With the signal ignored the write fails and throws; with a
        // handler that kills, the process dies within the write. Should the write succeed, the
        // function returns and EXPECT_EXIT fails.
        storage::WriteFile(path, std::string(8192, 'n'));
    } catch (const std::system_error&) {
        _exit(7);
    }
}

TEST_F(StorageTest, AWriteThatFailsOrIsKilledHalfwayLeavesTheOldFileWhole) {
    const fs::path file = world.dataFolder() / "new folder" / "save";
    storage::WriteFile(file, "old");

    EXPECT_EXIT(WriteBeyondLimit(file, SIG_IGN), testing::ExitedWithCode(7), "");
    EXPECT_EQ(storage::ReadFile(file), "old");
    // A failed write leaves no partial file beside the old one. The count is not repeated after
    // SIGKILL, since a killed process can run no clean-up.
    EXPECT_EQ(std::ranges::distance(fs::directory_iterator(file.parent_path())), 1);

    EXPECT_EXIT(WriteBeyondLimit(file, [](int) { raise(SIGKILL); }), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(storage::ReadFile(file), "old");

    storage::WriteFile(file, "n");
    EXPECT_EQ(storage::ReadFile(file), "n");
}

TEST_F(StorageTest, SettingsSurviveARestartWithTheirKinds) {
    settings::SetInt("Count", -3);
    settings::SetFloat("Whole", 1.0f);
    settings::SetFloat("Tenth", 0.1f);
    // JSON has no infinity, and this value must not spoil the file for the others.
    settings::SetFloat("Broken", kInfinity);
    settings::SetString("Name", "Zoë \"Z\"\n");
    settings::SetInt("Gone", 1);
    settings::DeleteKey("Gone");
    world.Restart();

    EXPECT_EQ(settings::GetInt("Count"), -3);
    EXPECT_EQ(settings::GetFloat("Whole"), 1.0f);
    // A float that happens to be whole is still not an int, so the default comes back.
    EXPECT_EQ(settings::GetInt("Whole", 9), 9);
    EXPECT_EQ(settings::GetFloat("Tenth"), 0.1f);
    EXPECT_EQ(settings::GetString("Name"), "Zoë \"Z\"\n");
    EXPECT_FALSE(settings::HasKey("Gone"));
}

TEST_F(StorageTest, SettingsReachTheDiskSoonButNotInEveryFrame) {
    settings::SetInt("Count", 1);
    world.Run(0.5f);
    EXPECT_FALSE(fs::exists(settingsFile));
    world.Run(0.6f);
    EXPECT_THAT(storage::ReadFile(settingsFile), HasSubstr("Count"));
}

TEST_F(StorageTest, ADamagedSettingsFileGivesDefaultsAndIsReplaced) {
    storage::WriteFile(settingsFile, R"({"Count": 5, "Name": )");
    // Count can be read in the cut-off text, but the file is dropped as a whole: the default 2 is
    // returned, not 5.
    EXPECT_EQ(settings::GetInt("Count", 2), 2);
    EXPECT_THAT(world.log.TakeErrors(), SizeIs(1));
    settings::SetInt("Count", 6);
    // No time has passed for the delayed save, so the restart itself has to get the new value to
    // the disk.
    world.Restart();
    EXPECT_EQ(settings::GetInt("Count"), 6);
}

TEST_F(StorageTest, CredentialsAreForTheUserAloneAndTheDeviceIdLasts) {
    const std::string id = device::uniqueId();
    ASSERT_TRUE(credentials::Set("Token", "s3cret"));
    // Makes sure that there is a settings file to search for the token below.
    settings::SetInt("Count", 1);
    world.Restart();

    EXPECT_EQ(credentials::Get("Token"), "s3cret");
    EXPECT_THAT(storage::ReadFile(settingsFile), Not(HasSubstr("s3cret")));
    EXPECT_EQ(fs::status(world.dataFolder() / "credentials.json").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    credentials::Delete("Token");
    world.Restart();
    EXPECT_FALSE(credentials::Get("Token"));
    EXPECT_EQ(device::uniqueId(), id);

    world.Restart({.dataFolder = world.dataFolder() / "another player"});
    EXPECT_NE(device::uniqueId(), id);
}

TEST(DataFolderTest, IsInTheUsersDataFolderByDefault) {
    const Engine engine({.isHeadless = true});
    // Set after the engine is built, which shows that the folder is worked out from the
    // environment when it is asked for.
    setenv("XDG_DATA_HOME", "/somewhere", 1);
    EXPECT_EQ(storage::DataFolder(), "/somewhere/kestrelfall");
    unsetenv("XDG_DATA_HOME");
    EXPECT_THAT(storage::DataFolder().string(), testing::EndsWith("/.local/share/kestrelfall"));
}

}  // namespace
}  // namespace engine
