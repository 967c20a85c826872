/*
 * Checks what a crash leaves on disk, how the version text marks a debug build, and how the update
 * checker reads the store's reply. The crash test fills in the metadata first, lets a child
 * process die of a real signal, and then reads the files from the data folder that both processes
 * use. The update test serves bodies from the fake backend and steps frames until the checker's
 * callback has run.
 */
#include <csignal>
#include <regex>

#include "backend/platform/error_report_manager.h"
#include "backend/sdk/application_update_checker.h"
#include "backend/sdk_fixture.h"
#include "engine/storage/device.h"
#include "engine/storage/files.h"
#include "framework/services/application_info.h"

namespace kestrelfall {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(CrashReportTest, AFatalSignalLeavesABacktraceBesideTheMetadata) {
    support::TestWorld world({}, support::Viewer::Present);
    world.Add<ErrorReportManager>();
    world.Step();
    ErrorReportManager::Initialize();
    ErrorReportManager::ReportCurrentScene("GameClient_MainMenu");
    ErrorReportManager::ReportLobbyMode("Captured", "Singapore");
    const std::string deviceId = engine::device::uniqueId();
    EXPECT_EQ(ErrorReportManager::GetMetadata("Device Id").size(), 64u);
    EXPECT_EQ(ErrorReportManager::GetMetadata("Account Id"), "1000000000");

    // The fast style forks here without running the test again from its start, so the child
    // inherits the manager, the metadata set above and the data folder.
    testing::FLAGS_gtest_death_test_style = "fast";
    // The empty pattern matches any output: only the death is asserted here, and the files tell
    // the rest.
    EXPECT_DEATH(std::raise(SIGSEGV), "");

    std::string report, metadata;
    for (const auto& file : std::filesystem::directory_iterator(world.dataFolder() / "CrashReports")) {
        const std::string text = engine::storage::ReadFile(file.path());
        (file.path().string().ends_with(".metadata.json") ? metadata : report) = text;
    }
    EXPECT_THAT(report, HasSubstr("Fatal signal 11\nBacktrace:\n"));
    EXPECT_THAT(metadata, HasSubstr(R"("Current Scene": "GameClient_MainMenu")"));
    EXPECT_THAT(metadata, HasSubstr(R"("Agent Id": "000-000-000")"));
    // The raw device id and the lobby mode reported above must both stay out of the file.
    EXPECT_THAT(metadata, Not(HasSubstr(deviceId)));
    EXPECT_THAT(metadata, Not(HasSubstr("Lobby")));
}

TEST(CrashReportTest, TheVersionSaysItsBuild) {
    support::TestWorld world;
    const std::string release = fmt::format("{} ({})", ApplicationVersionInfo::Version,
                                            ApplicationVersionInfo::CurrentAndroidBundleVersionCode);
    EXPECT_EQ(ErrorReportManager::VersionInfo(), release);
    ApplicationInfo::IsDebug() = true;
    EXPECT_EQ(ErrorReportManager::VersionInfo(), release + " (DEBUG)");
    // The flag is shared by the whole process, so it is put back for later tests.
    ApplicationInfo::IsDebug() = false;
}

class UpdateCheckTest : public support::SdkTest {
protected:
    std::optional<ApplicationStoreInfo> Check() {
        auto& checker = world.Add<ApplicationUpdateChecker>();
        checker.Host = backend.url() + "public";
        // The outer optional says whether the callback has run, the inner one whether it brought
        // any info. With a single one, an empty answer would look like no answer and the wait
        // would go on.
        std::optional<std::optional<ApplicationStoreInfo>> result;
        checker.GetApplicationStoreInfo([&](std::optional<ApplicationStoreInfo> info) { result = info; });
        StepUntil([&] { return result.has_value(); });
        return *result;
    }
};

TEST_F(UpdateCheckTest, TellsAnOlderBuildAndAReleaseInProgressAndGivesNoInfoForNonsense) {
    const std::string path = "public/kestrelfall_public/app/android/store_info.json";
    backend.Serve(path, 200, fmt::format(R"({{"version":"{}","isProcessing":true}})", ApplicationVersionInfo::Version));
    auto info = Check();
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isLatestVersion());
    EXPECT_TRUE(info->isProcessing);
    backend.Serve(path, 200, R"({"version":"99.0","isProcessing":false})");
    EXPECT_FALSE(Check()->isLatestVersion());
    // A body that is not JSON and a missing page both reach the callback as an empty optional.
    for (const auto& [status, body] : {std::pair(200, "<html>"), std::pair(404, "Not here")}) {
        backend.Serve(path, status, body);
        EXPECT_FALSE(Check()) << body;
    }
    EXPECT_NE(ApplicationUpdateChecker::DummyUrlParam(), ApplicationUpdateChecker::DummyUrlParam());
}

}  // namespace
}  // namespace kestrelfall
