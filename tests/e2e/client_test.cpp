/*
 * Starts the real client program as a child process and judges it from outside, by its exit code,
 * its output and the files it leaves. Every test gets a temporary folder with a copy of the
 * program and its assets, in which it may break or replace scenes. Client() puts the folder's
 * paths in front of a test's own arguments, and Process then runs the result with an environment
 * that either hides the display or points to a virtual one.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/scene/assets.h"
#include "engine/storage/files.h"
#include "engine/storage/key_value_file.h"
#include "support/process.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using support::Process;
using testing::HasSubstr;

/// A copy of the client among assets of the test's own.
class ClientTest : public testing::Test {
protected:
    ClientTest() {
        fs::copy_file(support::ProgramPath("kestrelfall"), folder.path() / "kestrelfall");
        fs::copy(engine::assets::ShippedFolder(), folder.path() / "assets", fs::copy_options::recursive);
        folder.Write("assets/scenes/Empty.json", R"({"children": {"Eye": {"Camera": {}}}})");
    }

    // The paths go in front, so a case may end in an option that lacks its value, such as a bare
    // --scene. The data folder is inside the temporary one, so runs within one test share their
    // settings and separate tests do not.
    std::vector<std::string> Client(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {folder.path() / "kestrelfall", "--data-dir", folder.path() / "data"});
        return arguments;
    }

    const Process::Environment noDisplay{
        {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
    support::TemporaryFolder folder;
};

TEST_F(ClientTest, HelpNeedsNoDisplay) {
    Process client(Client({"--help"}), noDisplay);
    EXPECT_EQ(client.Wait(), 0);
    EXPECT_THAT(client.output(), HasSubstr("--scene NAME"));
}

TEST_F(ClientTest, BadInputEndsItWithOneMessageThatSaysWhere) {
    folder.Write("assets/scenes/BadField.json",
                 R"({"children": {"Rig": {"children": {"Eye": {"Camera": {"zoom": 2}}}}}})");
    folder.Write("assets/scenes/BadSyntax.json", R"({"children": )");
    folder.Write("assets/scenes/BadTemplate.json", R"({"children": {"Lamp": {"template": "Lamp"}}})");
    folder.Write("assets/resources/Lamp.json", R"({"children": {"Bulb": {"Light": {"color": "warm"}}}})");
    folder.Write("assets/scenes/Unwired.json", R"({"children": {"Brain": {"BehaviourTreeOwner": {}}}})");
    // Each case pairs a command line with the texts that the message must contain. BadTemplate's
    // scene is itself in order, so its message has to name the template's file, Lamp.json, and the
    // node and field in there. The last case leaves out --headless, so it is the lack of a display
    // that ends it.
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> named;
    } cases[] = {
        {{"--fast"}, {"--fast", "--help"}},
        {{"Empty"}, {"Empty", "--help"}},
        {{"--seed", "x"}, {"--seed"}},
        {{"--scene"}, {"--scene"}},
        {{"--headless", "--scene", "Nowhere"}, {"--scene", "Nowhere"}},
        {{"--headless", "--scene", "Empty", "--set", "Camera.zoom=2"}, {"--set", "zoom"}},
        {{"--headless", "--scene", "BadField"}, {"BadField.json", "Eye", "zoom"}},
        {{"--headless", "--scene", "BadSyntax"}, {"BadSyntax.json"}},
        {{"--headless", "--scene", "BadTemplate"}, {"Lamp.json", "Bulb", "color"}},
        {{"--headless", "--scene", "Unwired"}, {"Brain", "tree"}},
        {{"--scene", "Empty"}, {"no display", "--headless"}},
    };
    for (const auto& [arguments, named] : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        Process client(Client(arguments), noDisplay);
        EXPECT_EQ(client.Wait(), 1);
        EXPECT_EQ(std::ranges::count(client.output(), '\n'), 1) << client.output();
        for (const std::string& name : named) EXPECT_THAT(client.output(), HasSubstr(name));
    }
}

TEST_F(ClientTest, WithoutASoundCardItRunsUntilItIsToldToQuit) {
    const support::VirtualDisplay server;
    Process::Environment environment = server.environment();
    environment["SDL_AUDIODRIVER"] = "none";
    for (const int signal : {SIGINT, SIGTERM}) {
        Process client(Client({"--scene", "Empty"}), environment);
        // Signalled any earlier, the client could still be loading, which is another test's case.
        ASSERT_TRUE(client.WaitForLine("Running")) << client.output();
        server.FocusWindow("Kestrelfall");
        client.Signal(signal);
        EXPECT_EQ(client.Wait(), 0) << client.output();
    }
}

TEST_F(ClientTest, ASignalWhileItIsStillLoadingQuitsInOrder) {
    // The first file that it reads is a pipe, so it stays in the middle of loading until the test has fed that.
    const fs::path project = folder.path() / "assets/project.json";
    const std::string text = engine::storage::ReadFile(project);
    fs::remove(project);
    ASSERT_EQ(mkfifo(project.c_str(), 0600), 0);

    Process client(Client({"--headless"}), noDisplay);
    int pipe = -1;
    // Opening a pipe for writing without blocking fails until some process has it open for
    // reading, so success tells that the client has reached this file.
    ASSERT_TRUE(support::WaitUntil([&] { return (pipe = open(project.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }));
    EXPECT_EQ(write(pipe, text.data(), text.size()), std::ssize(text));
    // The signal goes before the close: a reader of a pipe meets the end of the file only once the
    // writer has closed it, so the client cannot have finished reading yet.
    client.Signal(SIGTERM);
    close(pipe);
    EXPECT_EQ(client.Wait(), 0) << client.output();
    EXPECT_THAT(client.output(), testing::Not(HasSubstr("error")));
}

TEST_F(ClientTest, ASettingSurvivesARestartOfTheProgram) {
    folder.Write("assets/scenes/Switch.json", R"({"children": {"Menu": {"Canvas": {}, "children": {"Sync": {
        "template": "art/ui/Toggle",
        "Toggle": {"onValueChanged": {"call": "UpdateSettings"}},
        "GameSettingsBinder_Toggle": {"settingsField": "EnableCloudSync", "setter": {"call": "isOn"}}
    }}}}})");
    // Opens the file anew on each call, since another process writes it. Answers -1 while the
    // setting is missing or is no int, which equals neither awaited value.
    const auto stored = [&] {
        const engine::storage::KeyValueFile file(folder.path() / "data/settings.json");
        const int* flag = std::get_if<int>(file.Find("EnableCloudSync"));
        return flag ? *flag : -1;
    };

    // It starts off, so the second run's click turns it off only if that run has found it on.
    const support::VirtualDisplay server;
    for (const int afterClick : {1, 0}) {
        Process client(Client({"--scene", "Switch"}), server.environment());
        ASSERT_TRUE(client.WaitForLine("Running")) << client.output();
        server.FocusWindow("Kestrelfall");
        server.Click(640, 360);
        // Waits for the file before it ends the client, so the click itself has to store the
        // value, not the way out.
        ASSERT_TRUE(support::WaitUntil([&] { return stored() == afterClick; })) << client.output();
        client.Signal();
        EXPECT_EQ(client.Wait(), 0) << client.output();
    }
}

}  // namespace
