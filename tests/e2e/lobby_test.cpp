#include <gmock/gmock.h>
#include <httplib.h>

#include <fmt/core.h>
#include <chrono>
#include <regex>

#include "backend/lobby/esport_lobby.h"
#include "backend/lobby/game_client_api_controller.h"
#include "backend/lobby/lobby_manager.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_manager.h"
#include "engine/core/json.h"
#include "engine/storage/files.h"
#include "hosting/backend/client_api/secrets.h"
#include "match/session/game_session_manager.h"
#include "support/online_match.h"
#include "support/process.h"
#include "support/test_world.h"
#include "support/wait.h"

namespace kestrelfall {
namespace {

using engine::Json;
using Clock = std::chrono::steady_clock;

/// Whether `text` holds `secret` as a word of its own: a four-digit pass such as 0005 is also the end of an account id.
bool HoldsWord(std::string_view text, std::string_view secret) {
    const auto isWordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (auto at = text.find(secret); at != std::string_view::npos; at = text.find(secret, at + 1)) {
        const std::size_t end = at + secret.size();
        if ((at == 0 || !isWordCharacter(text[at - 1])) && (end == text.size() || !isWordCharacter(text[end])))
            return true;
    }
    return false;
}

constexpr std::string_view kMarshalPassword = "whistle-and-flag";

/// A player whom the test drives by hand over HTTP, beside the one whose client runs the real SDK.
struct RawPlayer {
    httplib::Client* backend;
    std::string ticket;
    int id = 0;
    std::int64_t lastSeen = 0;
    std::string pollPath = "Client/Ping";
    std::deque<Json> unread;

    Json Post(const std::string& path, const std::string& body = "{}") const {
        const auto reply = backend->Post("/" + path, {{"Authorization", "Bearer " + ticket}}, body, "application/json");
        return reply && !reply->body.empty() ? Json::Parse(reply->body) : Json();
    }
    /// The payload of the next notification of that type, polling as the client does.
    Json WaitFor(std::string_view type) {
        Json found;
        const bool isThere = support::WaitUntil([&] {
            const Json reply = Post(pollPath, fmt::format(R"({{"NotificationId":{}}})", lastSeen));
            if (reply["Notifications"].isArray()) {
                for (const Json& notice : reply["Notifications"].items()) {
                    lastSeen = notice["NotificationId"].AsInt();
                    unread.push_back(notice);
                }
            }
            const auto match =
                std::ranges::find_if(unread, [&](const Json& notice) { return notice["Type"].AsString() == type; });
            if (match == unread.end()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return false;
            }
            found = (*match)["Data"];
            unread.erase(unread.begin(), std::next(match));
            return true;
        });
        EXPECT_TRUE(isThere) << type;
        return found;
    }
    std::int64_t Quantity(std::string_view resource, std::string_view type) const {
        const Json reply = Post("Client/Resource/ByType", fmt::format(R"({{"Type":"{}"}})", type));
        for (const Json& entry : reply["Resources"].items())
            if (entry["ResourceId"].AsString() == resource) return entry["Quantity"].AsInt();
        return 0;
    }
};

/// A real host that puts matches on real servers, the real SDK of one client in this process, and more players over
/// HTTP and as headless clients.
class LobbyShowTest : public testing::Test {
protected:
    LobbyShowTest() {
        directory = Match(host.WaitForLine("Session directory at").value_or(""), R"(directory at (\S+))")[1];
        backendAddress = Match(host.WaitForLine("Backend at").value_or(""), R"(Backend at http://(\S+)/)")[1];
        http = std::make_unique<httplib::Client>("http://" + backendAddress);
        world.emplace(On());
        world->Add<VorqManager>();
        world->Add<GameClientAPIController>();
        world->Step();
        facade = GameClientAPIController::instance();
    }
    ~LobbyShowTest() override { EXPECT_THAT(support::Complaints(host.output()), testing::IsEmpty()); }

    static std::smatch Match(const std::string& line, const char* pattern) {
        static std::string kept;
        kept = line;
        std::smatch match;
        EXPECT_TRUE(std::regex_search(kept, match, std::regex(pattern))) << line;
        return match;
    }
    static support::Words HostCommand(const support::TemporaryFolder& data) {
        const Json settings = Json::Object{
            {"Marshals",
             Json::Array{Json::Object{{"Name", "Referee"},
                                      {"PasswordHash", backend::secrets::HashPassword(kMarshalPassword)}}}}};
        engine::storage::WriteFile(data.path() / "settings.json", settings.Dump());
        return support::BackendHostCommand(data.path(), {.mode = "TeamCaptureZone_3v3", .seconds = 8});
    }
    engine::Options On() {
        engine::Options options;
        options.dataFolder = device.path();
        options.settings = {fmt::format("VorqConfig.DevelopmentUrl=http://{}/", backendAddress)};
        return options;
    }
    void StepUntil(const std::function<bool()>& condition) {
        ASSERT_TRUE(support::WaitFor(condition, [&] { world->Step(); }));
    }
    int SignInHere() {
        bool isDone = false;
        facade->LoginWithDeviceID([&] { isDone = true; }, [&] { isDone = true; });
        StepUntil([&] { return isDone && PlayerSessionManager::currentSession(); });
        return PlayerProfile::AccountId();
    }
    RawPlayer SignInRaw(std::string_view device) {
        const auto reply =
            http->Post("/Client/LoginWithCustomID", fmt::format(R"({{"CustomId":"{}","CreateAccount":true}})", device),
                       "application/json");
        const Json body = Json::Parse(reply->body);
        return {http.get(), body["SessionTicket"].AsString(), int(body["AccountId"].AsInt())};
    }
    /// Joins the real client's lobby by the invitation that it sent, and readies.
    void JoinAndReady(RawPlayer& player) {
        const Json invite = player.WaitFor("LobbyInvite");
        secrets.push_back(invite["LobbyTicket"].AsString());
        player.Post(
            "Client/Lobby/Join",
            fmt::format(R"({{"LobbyId":{},"LobbyTicket":"{}","PlayerData":{{"Asset":{{"characterId":"Tovo"}}}}}})",
                        invite["LobbyId"].AsInt(), invite["LobbyTicket"].AsString()));
        player.Post("Client/Lobby/Ready");
    }
    /// Runs the facade's matchmaking to its end, and answers its result and how long it took.
    std::pair<MatchmakingResult, double> Matchmake() {
        std::optional<MatchmakingResult> result;
        std::optional<std::string> failure;
        const auto started = Clock::now();
        facade->StartMatchmaking(
            {"Tovo", "Skin_Tovo_Default"}, [&](const MatchmakingResult& got) { result = got; },
            [&](const std::string& name) { failure = name; });
        StepUntil([&] { return result || failure; });
        EXPECT_FALSE(failure) << *failure;
        return {result.value_or(MatchmakingResult()), std::chrono::duration<double>(Clock::now() - started).count()};
    }
    support::Seat SeatOf(int accountId, const std::string& token, const MatchmakingResult& room) {
        support::Seat seat{.id = std::to_string(accountId), .token = token, .password = room.password};
        seat.settings.push_back("CustomNetworkStartController.gameSessionInfoToken.roomName=" + room.room_id);
        return seat;
    }

    support::TemporaryFolder hostData, device;
    support::Process host{HostCommand(hostData)};
    std::string backendAddress, directory;
    std::unique_ptr<httplib::Client> http;
    std::optional<support::TestWorld> world;
    GameClientAPIController* facade = nullptr;
    std::vector<std::string> secrets;  ///< Lobby tickets, room passwords and tokens: none may reach a log.
};

TEST_F(LobbyShowTest, APartyOfThreePlaysOnOneTeamOfARealServerAndIsPaidOnce) {
    const int hostId = SignInHere();
    RawPlayer friends[] = {SignInRaw("friend-1"), SignInRaw("friend-2")};
    RawPlayer declining = SignInRaw("declining");

    bool isInvited = false;
    facade->StartInviteMatch(friends[0].id, [&] { isInvited = true; }, [] { ADD_FAILURE() << "not invited"; });
    StepUntil([&] { return isInvited; });
    LobbyManager::InvitePlayer(friends[1].id);
    LobbyManager::InvitePlayer(declining.id);
    std::vector<std::pair<int, bool>> answers;
    LobbyManager::OnLobbyAcceptInviteEvent().Add(
        [&](int id, bool isAccepted) { answers.emplace_back(id, isAccepted); });
    for (RawPlayer& player : friends) JoinAndReady(player);
    declining.WaitFor("LobbyInvite");
    declining.Post("Client/Friend/RejectLobbyInvite", fmt::format(R"({{"PlayerId":{}}})", hostId));
    StepUntil([&] { return answers.size() == 3 && LobbyManager::GetJoinedPlayers()->size() == 3; });
    EXPECT_THAT(answers, testing::UnorderedElementsAre(std::pair(friends[0].id, true), std::pair(friends[1].id, true),
                                                       std::pair(declining.id, false)));
    StepUntil([] {
        return std::ranges::count_if(*LobbyManager::GetJoinedPlayers(),
                                     [](const auto& player) { return player->IsReady; }) == 2;
    });

    const auto [room, seconds] = Matchmake();
    ASSERT_TRUE(room.IsValid());
    fmt::print("From the start to the match: {:.2f} s\n", seconds);
    std::vector<support::Seat> seats{SeatOf(hostId, room.token, room)};
    for (RawPlayer& player : friends) {
        const Json success = player.WaitFor("MatchmakingSuccess");
        EXPECT_EQ(std::to_string(success["RoomId"].AsInt()), room.room_id);
        EXPECT_EQ(player.Post("Client/Profile/Info")["RoomId"].AsString(), room.room_id);
        seats.push_back(SeatOf(player.id, success["Token"].AsString(), room));
    }

    std::deque<support::ScriptedClient> clients;
    for (const support::Seat& seat : seats) clients.emplace_back(seat, directory, support::ProgramPath(""));
    for (auto& client : clients) EXPECT_EQ(client.WaitFor("started")["team"].AsInt(), 1);

    // One of them is killed in the middle of the match, and comes back with what its profile still lists.
    clients[2].process.Signal(SIGKILL);
    const Json profile = friends[1].Post("Client/Profile/Info");
    ASSERT_EQ(profile["RoomId"].AsString(), room.room_id);
    // Until the server has seen the old connection fall silent, it refuses the new one as a duplicate.
    const support::Seat rejoining = SeatOf(friends[1].id, profile["RoomToken"].AsString(), room);
    std::optional<int> team;
    for (int attempt = 0; attempt < 20 && !team; ++attempt) {
        support::ScriptedClient& back = clients.emplace_back(rejoining, directory, support::ProgramPath(""));
        back.process.WaitForLine(R"("report":"connected")");  // Or it ends, refused.
        if (back.Reports("refused").empty()) team = int(back.WaitFor("started")["team"].AsInt());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(team, 1);
    for (const std::size_t index : {std::size_t(0), std::size_t(1), clients.size() - 1})
        clients[index].WaitFor("finished", std::chrono::seconds(60));

    // The rewards come within moments of the results, once each.
    ASSERT_TRUE(
        support::WaitUntil([&] { return friends[0].Post("Client/Profile/Info")["RoomId"].AsString().empty(); }));
    for (const RawPlayer& player : friends) {
        const std::int64_t matches = player.Quantity("MatchCount_Win", "Statistic") +
                                     player.Quantity("MatchCount_Lose", "Statistic") +
                                     player.Quantity("MatchCount_Draw", "Statistic");
        EXPECT_EQ(matches, 1);
        EXPECT_GT(player.Quantity("Zelts", "Currency"), 0);
        EXPECT_GT(player.Quantity("PlayerExp", "Progression"), 0);
    }

    secrets.insert(secrets.end(), {room.password, room.token});
    for (const support::Seat& seat : seats) secrets.push_back(seat.token);
    for (const std::string& secret : secrets) {
        ASSERT_FALSE(secret.empty());
        EXPECT_FALSE(HoldsWord(host.output(), secret)) << secret;
        for (const std::string& line : world->log.lines()) EXPECT_FALSE(HoldsWord(line, secret)) << secret;
    }
}

TEST_F(LobbyShowTest, ALonePlayerGetsAMatchWithBotsAndCanAbandonIt) {
    const int id = SignInHere();
    const auto [room, seconds] = Matchmake();
    ASSERT_TRUE(room.IsValid());
    EXPECT_LT(seconds, 15.0);
    support::ScriptedClient client(SeatOf(id, room.token, room), directory, support::ProgramPath(""));
    const Json started = client.WaitFor("started");
    EXPECT_EQ(started["team"].AsInt(), 1);

    std::optional<MatchmakingResult> active;
    facade->CheckMatchInfo([&](const MatchmakingResult& found) { active = found; }, [] {});
    StepUntil([&] { return active.has_value(); });
    EXPECT_EQ(active->room_id, room.room_id);
    bool isAbandoned = false;
    facade->AbandonMatch([&] { isAbandoned = true; });
    StepUntil([&] { return isAbandoned; });
    EXPECT_FALSE(PlayerProfile::GetActiveMatchInfo().IsValid());
}

/// The command line of the host's server, which it started as its child.
std::string ServerCommandOf(pid_t host) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = engine::storage::ReadFile(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (stat.find("kestrelfall-ser") == std::string::npos || close == std::string::npos) continue;
        if (std::stoi(stat.substr(close + 4)) != host) continue;
        std::string command = engine::storage::ReadFile(entry.path() / "cmdline");
        std::ranges::replace(command, '\0', ' ');
        return command;
    }
    return {};
}

TEST_F(LobbyShowTest, AMarshalRunsAnEsportLobbyFromCreationToAFinishedMatchThatAnObserverWatches) {
    std::optional<EsportBroadcastMemberInfoResponse> session;
    EsportAPI::LoginAsGM("Referee", std::string(kMarshalPassword),
                         [&](const EsportBroadcastMemberInfoResponse& got) { session = got; });
    StepUntil([&] { return session.has_value(); });
    std::optional<EsportLobbySimpleInfoResponse> lobby;
    EsportAPI::CreateLobby("", [&](const EsportLobbySimpleInfoResponse& got) { lobby = got; });
    StepUntil([&] { return lobby.has_value(); });
    EsportLobbyManager::Initialize();

    // Two teams of three, by the code and their team's pass, and an observer by the observers' pass.
    std::vector<RawPlayer> players;
    for (int index = 0; index < 6; ++index) {
        RawPlayer& player = players.emplace_back(SignInRaw(fmt::format("esport-{}", index)));
        const Json joined =
            player.Post("Esports/Player/Lobby/Join",
                        fmt::format(R"({{"Code":"{}","Pass":"{}","PlayerData":{{"Asset":{{"characterId":"Tovo"}}}}}})",
                                    lobby->Code, index < 3 ? lobby->TeamAPass : lobby->TeamBPass));
        EXPECT_EQ(joined["Type"].AsString(), index < 3 ? "TeamA" : "TeamB");
    }
    RawPlayer observer{http.get()};
    const Json watching = observer.Post(
        "Esports/Observer/Lobby/Join",
        fmt::format(R"({{"Code":"{}","Pass":"{}","DisplayName":"Caster"}})", lobby->Code, lobby->ObserverPass));
    observer.ticket = watching["SessionTicket"].AsString();
    observer.id = int(watching["Id"].AsInt());
    observer.pollPath = "Esports/Observer/Ping";
    secrets.insert(secrets.end(), {lobby->ObserverPass, lobby->TeamAPass, lobby->TeamBPass, observer.ticket});

    EsportLobbyManager::LoadCurrentLobbyState();
    StepUntil(
        [] { return EsportLobbyManager::GetJoinedPlayers() && EsportLobbyManager::GetJoinedPlayers()->size() == 7; });
    EsportAPI::GMUpdateLobby("Falcons|Wolves", "");
    EsportLobbyManager::AddScore(1, 0);
    for (RawPlayer& player : players) player.Post("Esports/Player/Lobby/Ready");
    StepUntil([&] {
        return std::ranges::all_of(players, [](const RawPlayer& player) {
            const ELobbyPlayer* seen = EsportLobbyManager::GetJoinedPlayer(player.id);
            return seen && seen->IsReady();
        });
    });
    EsportAPI::GMStartLobby();
    StepUntil([] { return EsportLobbyManager::currentResult().IsValid(); });
    const MatchmakingResult room = EsportLobbyManager::currentResult();
    EXPECT_EQ(EsportLobbyManager::lobbyName().Name_TeamA, "Falcons");
    EXPECT_EQ(EsportLobbyManager::scores().ToString(), "1,0");
    EXPECT_THAT(ServerCommandOf(host.id()), testing::HasSubstr("-esportMode"));
    EXPECT_EQ(observer.WaitFor("ELobbyUpdate")["Name"].AsString(), "Falcons|Wolves");

    // Everyone on the one server: the players in their teams, the observer watching.
    std::deque<support::ScriptedClient> clients;
    for (std::size_t index = 0; index < players.size(); ++index) {
        const Json start = players[index].WaitFor("ELobbyStart");
        EXPECT_EQ(std::to_string(start["RoomId"].AsInt()), room.room_id);
        EXPECT_EQ(players[index].Post("Client/Profile/Info")["EsportsRoomId"].AsString(), room.room_id);
        support::Seat seat = SeatOf(players[index].id, start["Token"].AsString(), room);
        seat.team = index < 3 ? 1 : 2;
        clients.emplace_back(seat, directory, support::ProgramPath(""));
        secrets.push_back(seat.token);
    }
    const Json start = observer.WaitFor("ELobbyStart");
    support::Seat watcher = SeatOf(observer.id, start["Token"].AsString(), room);
    watcher.team = 0;
    ASSERT_FALSE(watcher.token.empty());
    support::ScriptedClient& watchingClient = clients.emplace_back(watcher, directory, support::ProgramPath(""));
    secrets.insert(secrets.end(), {room.password, watcher.token});

    for (std::size_t index = 0; index < players.size(); ++index)
        EXPECT_EQ(clients[index].WaitFor("started")["team"].AsInt(), index < 3 ? 1 : 2);
    EXPECT_EQ(watchingClient.WaitFor("started")["team"].AsInt(), 0);
    for (auto& client : clients) client.WaitFor("finished", std::chrono::seconds(90));

    // The results reach the host, and the match leaves the players' profiles.
    ASSERT_TRUE(host.WaitForLine(fmt::format("Room {}: results", room.room_id)));
    ASSERT_TRUE(support::WaitUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // Within the host's rate for an address.
        const Json profile = players[0].Post("Client/Profile/Info");
        const Json* room = profile.Find("EsportsRoomId");
        return room && room->isString() && room->AsString().empty();
    }));
    for (const std::string& secret : secrets) {
        ASSERT_FALSE(secret.empty());
        EXPECT_FALSE(HoldsWord(host.output(), secret)) << secret;
        for (const std::string& line : world->log.lines()) EXPECT_FALSE(HoldsWord(line, secret)) << secret;
    }
}

}  // namespace
}  // namespace kestrelfall
