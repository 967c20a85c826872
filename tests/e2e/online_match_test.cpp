#include "support/online_match.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/data_error.h"
#include "engine/core/text.h"
#include "hosting/room_agent.h"
#include "hosting/session_directory.h"
#include "support/request_flood.h"
#include "support/test_world.h"

namespace {

using engine::Json;
using support::OnlineMatch;
using support::Process;
using support::RoomPlan;
using support::ScriptedClient;
using support::Seat;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class OnlineMatchTest : public testing::Test {
protected:
    OnlineMatch& Host(RoomPlan plan, const support::Words& hostArguments = {}) {
        return match.emplace(folder.path(), std::move(plan), hostArguments);
    }

    /// From `Startup` to the exit, with fighters in the first places of both teams.
    void PlayThrough(const RoomPlan& plan, float roundTripMs = 0.0f, float lossPercent = 0.0f) {
        Host(plan);
        match->Join(Seat::Listed(1, 0, {"fight"}, "Serel").Impair(roundTripMs, roundTripMs / 10, lossPercent));
        match->Join(Seat::Listed(2, 0, {"fight"}, "Gorm").Impair(roundTripMs, roundTripMs / 10, lossPercent));
        match->WaitFor("status Busy");
        const Json results = match->WaitForResults();
        EXPECT_EQ(results["TeamA"]["TeamInfo"].items().size(), 1u) << "Bots are not posted";
        EXPECT_EQ(results["TeamB"]["TeamInfo"].items().at(0)["AccountId"].AsString(), "201");

        for (ScriptedClient& client : match->clients()) {
            const Json finished = client.WaitFor("finished");
            EXPECT_GT(finished["results"].AsInt(), 0) << "The server has run its commands";
            double damage = 0.0;
            for (const auto& [id, player] : finished["players"].members()) damage += player["Damage"].AsDouble();
            EXPECT_GT(damage, 0.0) << finished.Dump();
            EXPECT_EQ(client.process.Wait(), 0) << client.process.output();
        }
        ExpectOrderlyEnd(results);
        EXPECT_THAT(match->host.output(), HasSubstr(": status Startup"));
    }

    void ExpectOrderlyEnd(const Json& results) {
        match->WaitFor("status Finished");
        match->WaitFor("exit");
        EXPECT_EQ(match->host.Wait(), 0) << match->host.output();
        EXPECT_NE(kill(match->serverId(), 0), 0) << "The server is still there";
        EXPECT_THAT(match->Disagreements(results), IsEmpty());
        EXPECT_THAT(match->Complaints(), IsEmpty());
    }

    struct Rejection {
        std::string what;
        Seat seat;
        std::string report;
        std::string reason;
    };

    /// They all try at once.
    void ExpectRejected(const std::vector<Rejection>& cases) {
        std::vector<ScriptedClient*> clients;
        for (const Rejection& rejection : cases) clients.push_back(&match->Join(rejection.seat));
        for (auto client = clients.begin(); const auto& [what, seat, report, reason] : cases) {
            EXPECT_EQ((*client++)->WaitFor(report)["reason"].AsString(), reason) << what;
        }
    }

    static Seat Stranger(std::string id, std::string token = "secret-guess") {
        return {.id = std::move(id), .token = std::move(token), .password = RoomPlan::kPassword};
    }

    /// Seconds from its start to its connection.
    double SecondsToConnect(const Seat& seat) {
        const auto start = std::chrono::steady_clock::now();
        match->Join(seat).WaitFor("connected");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    /// The match's own UDP port, as the directory lists it.
    int ServerPort() const {
        const auto reply = httplib::Client("http://" + match->directory()).Get("/sessions");
        return static_cast<int>(Json::Parse(reply->body)["sessions"].items().at(0)["port"].AsInt());
    }

    /// The port of the one UDP socket of that process.
    static int UdpPortOf(pid_t process) {
        std::set<std::string> sockets;
        for (const auto& entry : std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", process))) {
            std::error_code fault;
            const std::string target = std::filesystem::read_symlink(entry.path(), fault).string();
            if (target.starts_with("socket:[")) sockets.insert(target.substr(8, target.size() - 9));
        }
        std::istringstream table(ProcessFile(process, "net/udp"));
        for (std::string line; std::getline(table, line);) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, user, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> user >> timeout >> inode;
            if (sockets.contains(inode)) return std::stoi(local.substr(local.find(':') + 1), nullptr, 16);
        }
        return 0;
    }

    /// A 12-byte datagram into the connection of the client at `clientPort`, as from its own address: one for each
    /// slot and session of ENet's header, of which the server takes only the right one. It needs the right to forge,
    /// and a client that connected less than half a minute ago.
    void ForgeFromClient(int clientPort, int copies = 1, int firstCopy = 0) {
        const int raw = socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
        ASSERT_GE(raw, 0) << "Only a user who may forge datagrams can run this";
        const sockaddr_in to{.sin_family = AF_INET,
                             .sin_port = htons(static_cast<std::uint16_t>(ServerPort())),
                             .sin_addr = {htonl(INADDR_LOOPBACK)}};
        for (int copy = firstCopy; copy < firstCopy + copies; ++copy) {
            for (int header = 0; header < 4 * 64; ++header) {
                std::array<std::uint8_t, sizeof(iphdr) + sizeof(udphdr) + 22> packet{};
                auto& ip = *reinterpret_cast<iphdr*>(packet.data());
                ip = {.ihl = 5, .version = 4, .tot_len = htons(packet.size()), .ttl = 64, .protocol = IPPROTO_UDP};
                ip.saddr = ip.daddr = htonl(INADDR_LOOPBACK);
                auto& udp = *reinterpret_cast<udphdr*>(packet.data() + sizeof ip);
                udp.source = htons(static_cast<std::uint16_t>(clientPort));
                udp.dest = to.sin_port;
                udp.len = htons(packet.size() - sizeof ip);
                // ENet's header: session and slot. Then an unsequenced command of 12 bytes, all of them nonsense.
                std::uint8_t* enet = packet.data() + sizeof ip + sizeof udp;
                // The end of ENet's first window of unsequenced groups, which the client reaches only after half a
                // minute: a group beyond it would move the window, and ENet would drop what the client sends.
                const int session = header / 64, slot = header % 64, group = 1023 - copy;
                const std::uint8_t command[] = {std::uint8_t(session << 4 | slot >> 8),
                                                std::uint8_t(slot),
                                                9 | 0x40,
                                                0,
                                                0,
                                                0,
                                                std::uint8_t(group >> 8),
                                                std::uint8_t(group),
                                                0,
                                                12};
                std::memcpy(enet, command, sizeof command);
                std::memset(enet + sizeof command, 0xff, 12);
                sendto(raw, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
                // Slowly enough for the server's socket to take them all between two of its frames.
                if (header % 16 == 15) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        close(raw);
    }

    static std::string ProcessFile(pid_t process, const std::string& name) {
        std::ifstream file(fmt::format("/proc/{}/{}", process, name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    support::TemporaryFolder folder;
    std::optional<OnlineMatch> match;
};

TEST_F(OnlineMatchTest, CaptureZoneEndsAtTheWinScoreOnABadNetwork) {
    PlayThrough({.mode = "TeamCaptureZone_3v3",
                 .listedInTeam2 = 1,
                 .seconds = 60,
                 .settings = {"GameModeDefinition_TeamMatch.winScore=12"}},
                250.0f, 20.0f);
}

TEST_F(OnlineMatchTest, DeathmatchRunsCleanUnderTheSanitizers) {
    const auto programs = support::ProgramPath("../../sanitize/bin");
    ASSERT_TRUE(exists(programs / "kestrelfall-server")) << "Build the preset \"sanitize\" first, as ./check does";
    PlayThrough({.mode = "TeamDeathmatch_2v2",
                 .listedInTeam2 = 1,
                 .seconds = 40,
                 .settings = {"GameModeDefinition_TeamMatch.winScore=1"},
                 .programs = programs});
}

TEST_F(OnlineMatchTest, BaseDefenseEndsAtTheTimeLimit) {
    PlayThrough({.mode = "TeamBaseDefense_3v3", .map = "PrototypeMap_Forest_1", .listedInTeam2 = 1, .seconds = 20});
}

TEST_F(OnlineMatchTest, APlayerWhoLingersCannotKeepTheServerOpen) {
    Host({.seconds = 1, .settings = {"GameServerLauncher.forceEndSessionDelayOnGameFinished=5"}});
    ScriptedClient& client = match->Join(Seat::Listed(1, 0, {"stay"}));
    client.WaitFor("finished");
    client.WaitFor("disconnected");
    EXPECT_EQ(client.WaitFor("left")["scene"].AsString(), "GameClient_Online");
    ExpectOrderlyEnd(match->WaitForResults());
}

TEST_F(OnlineMatchTest, ABotPlaysForAKilledClientUntilItRejoinsThroughAFloodOfRequests) {
    Host({.mode = "TeamCaptureZone_1v1", .listedInTeam2 = 1, .seconds = 170});
    const double alone = SecondsToConnect(Seat::Listed(1, 0));
    ScriptedClient& onlooker = match->clients().back();
    support::RequestFlood flood(ServerPort());
    flood.Keep();
    EXPECT_LT(SecondsToConnect(Seat::Listed(2, 0, {}, "Vessa")), alone + 1.0) << "The first join, through the flood";
    ScriptedClient& victim = match->clients().back();
    const Json before = victim.WaitFor("started");
    victim.process.Signal(SIGKILL);

    // Neither client touches its controls, so only a bot can have gone and taken a zone.
    const auto scoreOfTeam2 = [](const Json& report) { return report["score"].items().at(1).AsInt(); };
    while (scoreOfTeam2(onlooker.WaitFor("score")) < 2) {
    }

    ExpectRejected({{"the dropped player's id", Stranger("201"), "refused", "AuthenticationFailure"}});
    EXPECT_LT(SecondsToConnect(Seat::Listed(2, 0, {}, "Kovi")), alone + 1.0) << "The rejoin, through the flood";
    const Json after = match->clients().back().WaitFor("started");
    EXPECT_EQ(after["character"].AsString(), "Character_Vessa");
    EXPECT_EQ(after["team"].AsInt(), 2);
    EXPECT_NE(after["position"].Dump(), before["position"].Dump());
    EXPECT_GE(scoreOfTeam2(after), 2);
    EXPECT_THAT(match->Complaints(), IsEmpty());

    // What the operator sees: one line for each turn, with the id and the reason.
    const std::string& output = match->host.output();
    const std::string dropped = R"(Player "201" dropped: Timeout)";
    const std::string replaced = R"(A bot takes the seat of player "201", who is not connected)";
    const std::string back = R"(Player "201" is back, and takes the seat from the bot)";
    for (const std::string& line : {dropped, replaced, back}) {
        const auto isIt = [&](std::string_view seen) { return seen.find(line) != seen.npos; };
        EXPECT_EQ(std::ranges::count_if(engine::text::Split(output, '\n'), isIt), 1) << line;
    }
    EXPECT_GT(output.find(back), std::max(output.find(dropped), output.find(replaced)));
}

TEST_F(OnlineMatchTest, AForgedDatagramKicksNobodyButAStreamOfThemEndsThatConnection) {
    Host({.mode = "TeamDeathmatch_1v1", .listedInTeam2 = 1, .seconds = 60});
    ScriptedClient& player = match->Join(Seat::Listed(1, 0));
    ScriptedClient& other = match->Join(Seat::Listed(2, 0));
    player.WaitFor("started");
    const int port = UdpPortOf(player.process.id());
    ASSERT_NE(port, 0);

    ForgeFromClient(port);
    std::this_thread::sleep_for(std::chrono::seconds(6));  // Longer than a dropped client takes to notice.
    EXPECT_THAT(player.Reports("disconnected"), IsEmpty());
    EXPECT_THAT(match->host.output(), Not(HasSubstr("Dropped 127.0.0.1")));

    ForgeFromClient(port, 22, 1);
    EXPECT_EQ(player.WaitFor("disconnected")["reason"].AsString(), "Disconnected");
    EXPECT_THAT(other.Reports("disconnected"), IsEmpty());
    const auto drops = std::ranges::count_if(
        engine::text::Split(match->host.output(), '\n'),
        [](std::string_view line) { return line.find("datagrams in a second made no sense") != line.npos; });
    EXPECT_EQ(drops, 1);
}

TEST_F(OnlineMatchTest, NoSecretIsOnACommandLineAndAStrangerWritesNoLineOfItsOwn) {
    Host({.mode = "TeamDeathmatch_1v1", .listedInTeam2 = 1, .seconds = 3});
    EXPECT_THAT(ProcessFile(match->serverId(), "cmdline"), Not(HasSubstr(support::kSecretMark)));
    EXPECT_THAT(ProcessFile(match->serverId(), "environ"),
                HasSubstr(fmt::format("KESTRELFALL_ROOM_PASSWORD={}", RoomPlan::kPassword)));

    ScriptedClient& player = match->Join(Seat::Listed(1, 0, {"hold", "stay"}));
    player.WaitFor("connected");  // So the password and the token got through.
    EXPECT_THAT(ProcessFile(player.process.id(), "cmdline"), Not(HasSubstr(support::kSecretMark)));

    const std::string forgery = fmt::format("[0.5 s] Room {}: results ", RoomPlan::kName);
    ExpectRejected(
        {{"an id that writes lines", Stranger("7\n" + forgery + "{}\x1b[2J"), "disconnected", "InvalidPlayer"}});
    const std::string output = match->host.output();
    EXPECT_THAT(output, HasSubstr(fmt::format(R"(Player: "7\x0a{}{{}}\x1b[2J")", forgery)));
    EXPECT_EQ(output.find('\x1b'), std::string::npos);
    for (const std::string_view line : engine::text::Split(output, '\n')) {
        EXPECT_FALSE(line.starts_with(forgery)) << line;
    }
    EXPECT_THAT(match->Complaints(), IsEmpty());
}

// A server that dies leaves its players to find out; one that the host ends (as when the marshal ends an esport match,
// or the host stops) tells them that the match is over.
TEST_F(OnlineMatchTest, ClientsLeaveTheMatchOfAServerThatDiesOrIsEndedFromOutside) {
    const struct {
        int signal;
        const char* reason;
        const char* message;
    } cases[] = {{SIGKILL, "Timeout", ""}, {SIGTERM, "Unknown", "The match was stopped by its organisers."}};
    for (const auto& [signal, reason, message] : cases) {
        SCOPED_TRACE(reason);
        Host({.listedInTeam2 = 1, .seconds = 170});
        for (const int team : {1, 2}) match->Join(Seat::Listed(team, 0, {"fight"}));
        match->clients().front().WaitFor("kill");
        kill(match->serverId(), signal);

        for (ScriptedClient& client : match->clients()) {
            const Json disconnected = client.WaitFor("disconnected");
            EXPECT_EQ(disconnected["reason"].AsString(), reason);
            EXPECT_EQ(disconnected["message"].AsString(), message);
            EXPECT_EQ(client.WaitFor("left")["scene"].AsString(), "GameClient_Online");
            EXPECT_EQ(client.process.Wait(), 0);
        }
        if (signal == SIGKILL) {
            EXPECT_EQ(match->WaitFor("closed"), ": its server has died");
            EXPECT_EQ(match->host.Wait(), 1);
            EXPECT_THAT(match->Complaints(), IsEmpty());
        } else {
            // A match that never finished is an error for its room, as any shutdown before the finish is.
            EXPECT_THAT(match->Complaints(), testing::ElementsAre(HasSubstr("Game server shutdown begin.")));
        }
    }
}

TEST_F(OnlineMatchTest, AForgerGetsTheDrawThatItHasEarned) {
    Host({.mode = "TeamDeathmatch_1v1", .listedInTeam2 = 1});
    match->Join(Seat::Listed(1, 0, {"forge"}));
    ScriptedClient& victim = match->Join(Seat::Listed(2, 0, {"overhear"}));
    const Json results = match->WaitForResults();
    for (ScriptedClient& client : match->clients()) {
        EXPECT_EQ(client.WaitFor("finished")["points"].Dump(), Json(Json::Array{0, 0}).Dump());
    }
    EXPECT_GE(victim.Reports("overheard").size(), 2u) << "The match went on after the first forged finish";
    EXPECT_THAT(victim.Reports("kill"), IsEmpty());
    EXPECT_THAT(victim.Reports("score"), IsEmpty());
    EXPECT_EQ(results["TeamA"]["TeamInfo"].items().at(0)["Kill"].AsInt(), 0);
    ExpectOrderlyEnd(results);
}

TEST_F(OnlineMatchTest, TheHostEndsAServerWhosePingsStop) {
    Host({}, {"--ping-timeout=8"});
    kill(match->serverId(), SIGSTOP);
    EXPECT_EQ(match->WaitFor("closed"), ": its server's pings have stopped");
    EXPECT_NE(kill(match->serverId(), 0), 0);
}

TEST_F(OnlineMatchTest, ResultsArriveWhenTheAgentListensAgain) {
    using kestrelfall::RoomAgent;
    const RoomPlan plan{.mode = "TeamDeathmatch_3v3", .seconds = 4};
    folder.Write("room.json", plan.ToJson().Dump());
    const kestrelfall::SessionDirectory directory("127.0.0.1:0");
    std::optional<RoomAgent> agent;
    const auto listen = [&](int port) {
        try {
            agent.emplace([](const auto&, const auto&) {}, port);
        } catch (const engine::DataError&) {
            return false;  // Some connection has borrowed the port for a moment.
        }
        agent->Open(kestrelfall::HostedRoom::Load(folder.path() / "room.json"), "secret-agent");
        return true;
    };
    const auto report = [&] { return agent->ReportOf(RoomPlan::kName); };
    ASSERT_TRUE(listen(0));
    const std::string address = agent->address();

    support::Words command = plan.ServerArguments();
    command.insert(command.begin(), {plan.programs / "kestrelfall-server", fmt::format("-roomName={}", RoomPlan::kName),
                                     "-ip=" + address, "--directory=" + directory.address()});
    Process server(command, {{"KESTRELFALL_AGENT_TOKEN", "secret-agent"}});
    ASSERT_TRUE(server.WaitForLine("current status changed to Ready")) << server.output();
    ScriptedClient client(Seat::Listed(1, 0, {"fight", "hold"}), directory.address(), plan.programs);
    ASSERT_TRUE(server.WaitForLine("current status changed to Busy")) << server.output();

    agent.reset();
    client.process.Signal(SIGUSR1);
    const Json finished = client.WaitFor("finished");
    ASSERT_EQ(client.process.Wait(), 0);
    for (int attempt = 0; attempt < 3; ++attempt) ASSERT_TRUE(server.WaitForLine("Failed sending result"));
    EXPECT_THAT(server.output(), Not(HasSubstr("changed to Finished")));

    ASSERT_TRUE(support::WaitUntil([&] { return listen(std::stoi(address.substr(address.find(':') + 1))); }));
    ASSERT_TRUE(support::WaitUntil([&] { return report().wantsExit; })) << server.output();
    EXPECT_EQ(report().status, "Finished");
    EXPECT_THAT(support::Disagreements(report().results, finished), IsEmpty());
    EXPECT_THAT(support::Complaints(server.output()), IsEmpty());
}

TEST_F(OnlineMatchTest, AnEsportMatchWaitsForItsObserverWhoThenWatches) {
    Host({.mode = "TeamCaptureZone_3v3_Esport",
          .listedInTeam1 = 3,
          .listedInTeam2 = 3,
          .seconds = 15,
          .isEsport = true,
          .settings = {"HeadlessManager.observersPendingDuration=1",
                       "GameModeDefinition_TeamCaptureZone_Esport.maxObserverCount=1"}});
    Seat observerSeat = Stranger("900");
    observerSeat.scripts = {"observe", "hold"};
    ScriptedClient& observer = match->Join(observerSeat);
    observer.WaitFor("connected");

    std::vector<ScriptedClient*> players;
    for (int index = 0; index < 6; ++index) {
        Seat seat = Seat::Listed(1 + index % 2, index / 2, {"fight"});
        seat.team = 1 + index % 2;
        players.push_back(&match->Join(seat));
    }
    for (ScriptedClient* player : players) player->WaitFor("ready");

    // This takes the server long enough to have started, if it were going to.
    Seat secondObserver = Stranger("901");
    secondObserver.team = 0;
    ExpectRejected({{"one observer too many", secondObserver, "refused", "SessionFull"}});
    for (ScriptedClient* player : players) EXPECT_THAT(player->Reports("started"), IsEmpty());

    observer.process.Signal(SIGUSR1);
    EXPECT_EQ(observer.WaitFor("watching")["team"].AsInt(), 2);
    const Json finished = observer.WaitFor("finished");
    EXPECT_EQ(finished["outcome"].AsInt(), 0);
    EXPECT_EQ(finished["players"].members().size(), 6u);
    for (ScriptedClient* player : players) player->WaitFor("finished");
    ExpectOrderlyEnd(match->WaitForResults());
}

TEST_F(OnlineMatchTest, UnwelcomeClientsLearnWhyAndTheMatchGoesOn) {
    Host({.mode = "TeamDeathmatch_2v2", .listedInTeam2 = 1, .seconds = 3});
    ExpectRejected({{"an unlisted token, before the list is there", Stranger("101"), "disconnected", "InvalidPlayer"}});
    ScriptedClient& first = match->Join(Seat::Listed(1, 0, {"hold", "stay"}));
    first.WaitFor("connected");

    // One seat is left, so whoever got it would start the match.
    Seat wrongPassword = Seat::Listed(2, 0);
    wrongPassword.password = "secret-guess";
    Seat impostor = Stranger("201");
    impostor.team = 0;
    ExpectRejected({
        {"a wrong password", wrongPassword, "refused", "AuthenticationFailure"},
        {"an unlisted token", Stranger("300"), "disconnected", "InvalidPlayer"},
        {"a listed token with another's id", Stranger("201", first.seat.token), "disconnected", "InvalidPlayer"},
        {"an observer with a player's id", impostor, "disconnected", "InvalidPlayer"},
        {"a connected player's id", Stranger("101"), "refused", "DuplicateEntity"},
        {"a bot's id", Stranger("Bot_1", ""), "refused", "AuthenticationFailure"},
        {"an unknown character", Seat::Listed(2, 0, {}, "../Dask"), "refused", "AuthenticationFailure"},
    });
    EXPECT_THAT(match->host.output(), Not(HasSubstr("status Busy")));

    ScriptedClient& second = match->Join(Seat::Listed(2, 0));
    match->WaitFor("status Busy");
    ExpectRejected({{"a match that has started", Stranger("300"), "refused", "GameStarted"}});

    first.process.Signal(SIGUSR1);
    const Json results = match->WaitForResults();
    for (ScriptedClient* player : {&first, &second}) player->WaitFor("finished");
    EXPECT_EQ(second.process.Wait(), 0);
    ExpectRejected({{"a match that is over", second.seat, "refused", "GameFinished"}});
    first.process.Signal();
    ExpectOrderlyEnd(results);
}

TEST_F(OnlineMatchTest, BadArgumentsEndHostAndServerWithOneMessageAndNoSecret) {
    folder.Write("torn.json", R"({"name": "A", "password": "secret-torn)");
    folder.Write("shared.json",
                 R"({"name": "A", "mode": "M", "map": "M", "teamA": [[1, "secret-1"], [2, "secret-1"]]})");
    folder.Write("mixed.json", R"({"teamA": [["secret-first", 1]]})");
    const struct {
        const char* program;
        std::string argument;
        const char* named;
    } cases[] = {
        {"kestrelfall-host", "--room=nowhere.json", "nowhere.json"},
        {"kestrelfall-host", "--room=" + (folder.path() / "torn.json").string(), "torn.json"},
        {"kestrelfall-host", "--room=" + (folder.path() / "shared.json").string(), "account 2"},
        {"kestrelfall-server", "-roompassword=secret-typo", "-roompassword"},
        {"kestrelfall-host", "--room=" + (folder.path() / "mixed.json").string(), "teamA"},
        {"kestrelfall-server", R"(--set=HeadlessManager.gameSessionInfoToken={"roomPassword": secret-bare})",
         "gameSessionInfoToken"},
        {"kestrelfall-server", "--set-from=" + (folder.path() / "open.txt").string(), "chmod 600"},
    };
    folder.Write("open.txt", R"(HeadlessManager.gameSessionInfoToken={"roomPassword": "secret-open"})");
    std::filesystem::permissions(folder.path() / "open.txt", std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    for (const auto& [program, argument, named] : cases) {
        Process process({support::ProgramPath(program), argument});
        EXPECT_EQ(process.Wait(), 1);
        EXPECT_EQ(std::ranges::count(process.output(), '\n'), 1);
        EXPECT_THAT(process.output(), testing::AllOf(HasSubstr(named), Not(HasSubstr(support::kSecretMark))));
    }
}

}  // namespace
