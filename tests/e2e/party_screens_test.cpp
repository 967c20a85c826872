#include <gmock/gmock.h>
#include <httplib.h>

#include <fmt/core.h>

#include <chrono>
#include <regex>
#include <thread>

#include "engine/core/json.h"
#include "support/online_match.h"
#include "support/process.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using namespace std::chrono_literals;
using engine::Json;
using Clock = std::chrono::steady_clock;

// Where the shipped screens have their buttons, at 1280x720.
constexpr std::pair kHomePlay{1080, 630};
constexpr std::pair kPartyStart{1100, 648};  // START for the host, READY for a member.
constexpr std::pair kPartyLeftInvite{300, 545};
constexpr std::pair kFriendInvite{928, 298};  // The first friend's, on the friends over the party.
constexpr std::pair kFriendsClose{1035, 111};
constexpr std::pair kInvitationJoin{760, 490};

/// The real client of one device, signed in as a guest on the test's host from its main menu, in a window of its own.
struct Device {
    Device(const std::string& name, const support::TemporaryFolder& folder) : name(name) {
        // The device's id, so that the test can sign in as the same player before the client does.
        folder.Write(name + "/credentials.json", fmt::format(R"({{"DeviceId": "{}"}})", name));
        dataFolder = folder.path() / name;
    }

    void Start(const std::string& backendUrl, const std::string& directory) {
        client.reset();
        client.emplace(support::Words{support::ProgramPath("kestrelfall").string(), "--data-dir", dataFolder.string(),
                                      "--scene", "GameClient_MainMenu", "--directory", directory, "--set",
                                      "VorqConfig.DevelopmentUrl=" + backendUrl, "--set",
                                      "GameClientAPIController.loginOnStart=true"},
                       screen.environment());
        ASSERT_TRUE(client->WaitForLine("Login Sucessful")) << client->output();
        screen.FocusWindow("Kestrelfall");
    }

    void Click(std::pair<int, int> at) const { screen.Click(at.first, at.second); }

    /// Does it again and again until the client logs the line: how soon a screen takes a click depends on the machine.
    [[nodiscard]] bool RepeatUntil(const std::string& line, const std::function<void()>& act) {
        bool isSeen = false;
        const auto isOver = [&] {
            act();
            isSeen = client->WaitForLine(line, 2s).has_value();
            return isSeen || !client->isRunning();
        };
        return support::WaitUntil(isOver, 2 * support::kPatience) && isSeen;
    }

    std::string name;
    std::filesystem::path dataFolder;
    const support::VirtualDisplay screen;
    std::optional<support::Process> client;
};

/// A real host whose matchmaker puts parties on real servers, and real clients driven through their screens.
class PartyScreensTest : public testing::Test {
protected:
    PartyScreensTest() {
        std::smatch found;
        const std::string line = host.WaitForLine("Session directory at").value_or("");
        EXPECT_TRUE(std::regex_search(line, found, std::regex(R"(directory at (\S+))"))) << line;
        directory = found[1];
        const std::string backend = host.WaitForLine("Backend at").value_or("");
        EXPECT_TRUE(std::regex_search(backend, found, std::regex(R"(Backend at (http://([^/]+)/))"))) << backend;
        backendUrl = found[1];
        http.emplace("http://" + found[2].str());
    }
    ~PartyScreensTest() override { EXPECT_THAT(support::Complaints(host.output()), testing::IsEmpty()); }

    struct Account {
        int id = 0;
        std::string ticket;
    };
    /// Signs in as the device would, which makes its account.
    Account SignInAs(const Device& device) {
        const auto reply = http->Post("/Client/LoginWithAndroidDeviceID",
                                      fmt::format(R"({{"AndroidDeviceId":"{}","CreateAccount":true}})", device.name),
                                      "application/json");
        EXPECT_TRUE(reply && reply->status == 200);
        const Json body = Json::Parse(reply ? reply->body : "{}");
        return {int(body["AccountId"].AsInt()), body["SessionTicket"].AsString()};
    }
    Json Post(const Account& account, const std::string& path, const std::string& body) {
        const auto reply =
            http->Post("/" + path, {{"Authorization", "Bearer " + account.ticket}}, body, "application/json");
        return reply && !reply->body.empty() ? Json::Parse(reply->body) : Json();
    }
    void BeFriends(const Account& a, const Account& b) {
        Post(a, "Client/Friend/SendFriendRequest", fmt::format(R"({{"PlayerId":{}}})", b.id));
        Post(b, "Client/Friend/AcceptFriendRequest", fmt::format(R"({{"PlayerId":{}}})", a.id));
    }

    /// From the menu to the party screen, and from there the host's start: the launcher asks the backend first.
    static void PlayAsHost(Device& device) {
        ASSERT_TRUE(device.RepeatUntil("OnCheckMatchInfoSuccess", [&] {
            device.Click(kHomePlay);
            std::this_thread::sleep_for(1s);
            device.Click(kPartyStart);
        })) << device.client->output();
    }

    support::TemporaryFolder hostData, devices;
    support::Process host{support::BackendHostCommand(hostData.path(), {.mode = "TeamCaptureZone_3v3", .seconds = 40})};
    std::string backendUrl, directory;
    std::optional<httplib::Client> http;
};

TEST_F(PartyScreensTest, AFriendInvitedFromTheFriendListJoinsReadiesAndPlaysOnTheHostsTeam) {
    Device hosting("party-host", devices), joining("party-friend", devices);
    const Account a = SignInAs(hosting), b = SignInAs(joining);
    BeFriends(a, b);
    hosting.Start(backendUrl, directory);
    joining.Start(backendUrl, directory);

    // The host opens the party, opens its friends over it from an empty slot and invites one of them.
    ASSERT_TRUE(hosting.RepeatUntil("OnInviteMatchCreateLobbySuccess", [&] {
        hosting.Click(kHomePlay);
        std::this_thread::sleep_for(1s);
        hosting.Click(kPartyLeftInvite);
        std::this_thread::sleep_for(1500ms);
        hosting.Click(kFriendInvite);
    })) << hosting.client->output();
    ASSERT_TRUE(joining.client->WaitForLine("OnLobbyReceivedInvite")) << joining.client->output();

    // The friend joins from the invitation, lands in the party screen and readies.
    ASSERT_TRUE(joining.RepeatUntil("OnLobbyJoin", [&] { joining.Click(kInvitationJoin); }))
        << joining.client->output();
    ASSERT_TRUE(joining.RepeatUntil("OnPlayerReady", [&] { joining.Click(kPartyStart); })) << joining.client->output();

    // With the friends closed, the host starts; both go to one server.
    ASSERT_TRUE(hosting.RepeatUntil("OnStartLobbySuccess", [&] {
        hosting.Click(kFriendsClose);
        std::this_thread::sleep_for(1s);
        hosting.Click(kPartyStart);
    })) << hosting.client->output();
    for (Device* device : {&hosting, &joining}) {
        ASSERT_TRUE(device->client->WaitForLine("Running NetworkGameScene")) << device->client->output();
    }
    const std::string results = host.WaitForLine("results", 2 * support::kPatience).value_or("");
    const std::regex teamA(R"("TeamA":\{[^}]*"TeamInfo":\[([^\]]*)\])");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(results, found, teamA)) << results;
    EXPECT_THAT(found[1].str(), testing::HasSubstr(std::to_string(a.id)));
    EXPECT_THAT(found[1].str(), testing::HasSubstr(std::to_string(b.id)));
}

TEST_F(PartyScreensTest, AClientKilledInTheMatchRejoinsItFromTheMenu) {
    Device device("party-rejoin", devices);
    const Account account = SignInAs(device);
    device.Start(backendUrl, directory);

    const auto started = Clock::now();
    PlayAsHost(device);
    ASSERT_TRUE(device.client->WaitForLine("Running NetworkGameScene")) << device.client->output();
    fmt::print("From the menu's Play to the match scene, alone with bots: {:.1f} s\n",
               std::chrono::duration<double>(Clock::now() - started).count());
    const std::string room = Post(account, "Client/Profile/Info", "{}")["RoomId"].AsString();
    ASSERT_FALSE(room.empty());

    device.client->Signal(SIGKILL);
    device.client->Wait();
    // Until the server has heard nothing from the killed client for a while, its seat is taken and a join under the
    // same account is refused as a duplicate; a player who comes back sooner is shown that refusal and tries again.
    ASSERT_TRUE(host.WaitForLine(fmt::format(R"(Player "{}" dropped)", account.id))) << host.output();
    device.Start(backendUrl, directory);
    // A device keeps only its two latest tickets, so the client's two sign-ins have ended the test's: it signs in anew.
    EXPECT_EQ(Post(SignInAs(device), "Client/Profile/Info", "{}")["RoomId"].AsString(), room) << "the match goes on";

    // Play finds the match that the backend still has the player in, and goes back into it.
    PlayAsHost(device);
    ASSERT_TRUE(device.client->WaitForLine("Running NetworkGameScene", 2 * support::kPatience))
        << device.client->output();
    const std::string admitted = fmt::format(R"(Accept: True, Reason: Unknown, Player: "{}")", account.id);
    std::size_t admissions = 0;
    for (auto at = host.output().find(admitted); at != std::string::npos; at = host.output().find(admitted, at + 1)) {
        ++admissions;
    }
    EXPECT_GE(admissions, 2u) << host.output();
}

}  // namespace
}  // namespace kestrelfall
