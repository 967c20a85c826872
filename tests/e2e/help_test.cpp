#include <regex>

#include "engine/core/text.h"
#include "engine/scene/assets.h"
#include "support/process.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using support::Process;
using testing::HasSubstr;

/// Lines that list a name, or an option with its value, and then what it does, two spaces or more apart.
void ExpectColumns(const std::string& help) {
    static const std::regex row("  \\S+( \\S+)?  +\\S.*");
    static const std::regex continued(" {3,}\\S.*");
    int rows = 0;
    for (const std::string_view line : engine::text::Split(help, '\n')) {
        if (!line.starts_with("  ")) continue;
        const std::string text(line);
        EXPECT_TRUE(std::regex_match(text, row) || std::regex_match(text, continued)) << text;
        ++rows;
    }
    EXPECT_GT(rows, 1) << help;
}

TEST(Help, TheBenchListsEachCommandAndItsOptionsApartFromWhatTheyDo) {
    Process bench({support::ProgramPath("kestrelfall-bench"), "--help"});
    ASSERT_EQ(bench.Wait(), 0) << bench.output();
    ExpectColumns(bench.output());
    for (const std::string_view line : engine::text::Split(bench.output(), '\n')) {
        if (!line.starts_with("  ")) continue;
        const std::string name(line.substr(2, line.find(' ', 2) - 2));
        SCOPED_TRACE(name);
        Process command({support::ProgramPath("kestrelfall-bench"), name, "--help"});
        ASSERT_EQ(command.Wait(), 0) << command.output();
        EXPECT_THAT(command.output(), HasSubstr("Usage: kestrelfall-bench " + name));
        ExpectColumns(command.output());
    }
}

TEST(Help, TheHostsExampleOfAMailRewardIsOneThatItSends) {
    Process help({support::ProgramPath("kestrelfall-host"), "--help"});
    ASSERT_EQ(help.Wait(), 0) << help.output();
    std::smatch found;
    ASSERT_TRUE(std::regex_search(help.output(), found, std::regex("RULE is [^{]*(\\{[^}]*\\})"))) << help.output();
    const support::TemporaryFolder data;
    {
        Process host({support::ProgramPath("kestrelfall-host"), "--data-dir", data.path().string(), "--directory",
                      "127.0.0.1:0", "--backend", "127.0.0.1:0", "--storage", "127.0.0.1:0"});
        ASSERT_TRUE(host.WaitForLine("Backend at")) << host.output();
    }
    Process mail({support::ProgramPath("kestrelfall-host"), "mail", "--data-dir", data.path().string(), "--to", "all",
                  "--title", "Welcome", "--reward", found[1].str()});
    EXPECT_EQ(mail.Wait(), 0) << found[1].str() << ": " << mail.output();
}

TEST(Help, ThePlayScriptListsItsWaysAndTheClientsOptionsWithoutBuildingOrStartingAnything) {
    // A copy of the script without the tools that install and build, so that any attempt at it fails.
    const support::TemporaryFolder folder;
    fs::copy_file(engine::assets::ShippedFolder().parent_path() / "play", folder.path() / "play");
    const std::vector<std::string> play{"bash", folder.path() / "play", "--offline", "--help"};

    Process unbuilt(play);
    ASSERT_EQ(unbuilt.Wait(), 0) << unbuilt.output();
    EXPECT_THAT(unbuilt.output(), testing::AllOf(HasSubstr("./play --offline"), HasSubstr("./play esport"),
                                                 HasSubstr("listed here once ./play has built it")));
    ExpectColumns(unbuilt.output());

    fs::create_directories(folder.path() / "build/release/bin");
    fs::create_symlink(support::ProgramPath("kestrelfall"), folder.path() / "build/release/bin/kestrelfall");
    Process built(play);
    ASSERT_EQ(built.Wait(), 0) << built.output();
    EXPECT_THAT(built.output(), testing::AllOf(HasSubstr("./play online"), HasSubstr("--scene NAME"),
                                               testing::Not(HasSubstr("Usage: kestrelfall"))));
    ExpectColumns(built.output());
}

}  // namespace
