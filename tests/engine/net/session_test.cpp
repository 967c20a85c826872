/*
 * Runs servers and clients against a real session directory on the local machine, with rooms found
 * by name and joined over UDP. A test starts layers through the fixture, then steps the network
 * until a given line stands in a Player's diary. Diaries are cleared between stages, because a
 * line left from an earlier stage would satisfy a wait at once.
 */
#include "engine/net/yard.h"
#include "hosting/session_directory.h"
#include "support/wait.h"

namespace yard {
namespace {

/// Real UDP and real HTTP.
class SessionTest : public YardTest {
protected:
    // AddPlayer reads this flag, so it has to be set before the first player is made.
    SessionTest() { usesUdp = true; }

    Player& StartClient() {
        Player& client = AddPlayer();
        client.layer->StartClient(config);
        return client;
    }

    bool Await(const Player& player, const std::string& line) {
        return support::WaitFor([&] { return player.Wrote(line); }, [&] { net.Step(); });
    }

    // Port 0 lets the system pick a free port, so config is declared after this and reads the real
    // address. A test can destroy the directory while config keeps that address.
    std::optional<kestrelfall::SessionDirectory> directory{"127.0.0.1:0"};
    NetworkConfig config{.directory = directory->address()};
};

TEST_F(SessionTest, AClientFindsARoomByNameAndReadsItsLatestToken) {
    const auto note = MakeNote("pending");
    StartServer(config).layer->CreateSession("Room #1 & é", note);
    ASSERT_TRUE(Await(*server, "Created Room #1 & é"));
    Player& ann = StartClient();
    ASSERT_TRUE(Await(ann, "Listed Room #1 & é=pending"));

    // Only the start of the room's name, which must not match.
    ann.layer->JoinSession("Room", MakeNote("ann"));
    ASSERT_TRUE(Await(ann, "JoinFailed DoesNotExist"));
    ann.layer->JoinSession("Room #1 & é", MakeNote("villain"));
    ASSERT_TRUE(Await(ann, "Refused go away"));
    ann.diary.clear();
    ASSERT_TRUE(Await(ann, "Listed Room #1 & é=pending"));

    // ConnectRequest writes its line before it accepts, so the note reads "started" by the time
    // ann is let in, though her list said "pending".
    server->onLine = [&](const std::string&) { note->text = "started"; };  // Too late for the directory.
    ann.diary.clear();
    ann.layer->JoinSession("Room #1 & é", MakeNote("ann"));
    ASSERT_TRUE(Await(*server, "Arrived ann"));
    Player& bob = StartClient();
    ASSERT_TRUE(Await(bob, "Listed Room #1 & é=started"));
    // The extra steps give stray lines time to appear, since the match below is exact.
    net.Step(120);
    EXPECT_THAT(ann.diary, ElementsAre("Connected ann", "Joined Room #1 & é started", "Loaded Yard by day"));

    server->layer->Shutdown();
    EXPECT_TRUE(Await(bob, "Listed"));
    EXPECT_TRUE(Await(ann, "Disconnected ann Disconnected -"));
}

TEST_F(SessionTest, ANameThatIsTakenFailsTheSecondServer) {
    StartServer(config).layer->CreateSession("Room", nullptr);
    ASSERT_TRUE(Await(*server, "Created Room"));
    // StartServer points server at the new player, while the first one still holds the name.
    StartServer(config).layer->CreateSession("Room", nullptr);
    EXPECT_TRUE(Await(*server, "CreationFailed NameTaken"));
    EXPECT_EQ(server->layer->currentSession(), nullptr);
}

TEST_F(SessionTest, AnUnreachableDirectoryFailsWithItsAddressAndTheCause) {
    directory.reset();
    const auto explains = Contains(testing::AllOf(HasSubstr(config.directory), HasSubstr("connect")));

    StartServer(config).layer->CreateSession("Room", nullptr);
    ASSERT_TRUE(Await(*server, "CreationFailed DirectoryUnreachable"));
    EXPECT_THAT(world.log.TakeWarnings(), explains);

    // A client that only lists hears of it once, at its first try, however often it tries again.
    Player& ann = StartClient();
    ASSERT_TRUE(Await(ann, "ListFailed DirectoryUnreachable"));
    EXPECT_THAT(world.log.TakeWarnings(), explains);
    world.Run(3.0f);
    EXPECT_EQ(std::ranges::count(ann.TakeDiary(), "ListFailed DirectoryUnreachable"), 1);

    // Unlike the repeated listing, an explicit join reports the failure again.
    ann.layer->JoinSession("Room", nullptr);
    ASSERT_TRUE(Await(ann, "JoinFailed DirectoryUnreachable"));
    EXPECT_THAT(world.log.TakeWarnings(), explains);
    EXPECT_TRUE(ann.layer->isRunning());
}

TEST(NetworkConfigTest, TheCommandLineReachesPortDirectoryAndLink) {
    const support::TestWorld world(
        {.directory = "example.org:1", .settings = {"NetworkSettings.port=7771", "NetworkSettings.link.delayMs=50"}});
    const NetworkConfig config = NetworkConfig::Load();
    EXPECT_EQ(config.port, 7771);
    EXPECT_EQ(config.directory, "example.org:1");
    EXPECT_EQ(config.link.delayMs, 50);
}

}  // namespace
}  // namespace yard
