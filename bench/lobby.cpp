/*
 * Measures matchmaking with a parent command and one child process per player. Lobby starts the
 * host, launches the clients, samples the host while they run, and then builds its figures from
 * the JSON lines in their output. LobbyClient is the child: it signs in, goes through the party as
 * host or member, hands its seat to a separate match player and counts the reward. The clients of
 * a party share no memory; they meet through small files in one folder, which carry account ids
 * and the host's start times.
 */
#include <fmt/core.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "backend/lobby/game_client_api_controller.h"
#include "backend/lobby/lobby_manager.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/player_resources.h"
#include "backend/sdk/vorq_manager.h"
#include "command.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/storage/files.h"
#include "measure.h"
#include "support/online_match.h"
#include "support/process.h"

// Parties of real clients matched by the host onto real servers. `lobby` starts the host and the clients; each
// `lobby-client` signs in as a guest, forms its party through the backend's invitations, is matched, plays the match
// in a headless player of its own and checks its reward. Each client reports one JSON line:
//
//   matched   seconds: from the party's "Client/Lobby/Start" to the match scene; asked_seconds: from the host's call
//             for matchmaking, which readies the host first; room
//   rewarded  ok: exactly one match's grant arrived
//   failed    what
namespace bench {
namespace {

using namespace kestrelfall;
using engine::Json;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Lobby recognises these lines by their beginning, so "report" has to stay the first key. The
// flush hands the line over at once, even if the client later ends abruptly.
void Report(std::string_view name, Json::Object details = {}) {
    Json line = Json::Object{{"report", name}};
    for (auto& [key, value] : details) line.Set(key, std::move(value));
    fmt::print("{}\n", line.Dump());
    std::fflush(stdout);
}

/// Steps the client at the game's pace until the condition holds; false at the deadline.
bool StepUntil(engine::Engine& game, const std::function<bool()>& condition, std::chrono::seconds patience) {
    const auto deadline = Clock::now() + patience;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        game.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return true;
}

// An account may lack any of the three entries, and a missing one counts as 0. The sum is the
// number of matches counted, however they ended.
int Matches(const ResourceEntry* win, const ResourceEntry* lose, const ResourceEntry* draw) {
    return (win ? win->Quantity : 0) + (lose ? lose->Quantity : 0) + (draw ? draw->Quantity : 0);
}

Json LobbyClient(const Arguments& arguments) {
    const int index = arguments.Integer("--index");
    const int partySize = arguments.Integer("--party-size", 1);
    const fs::path meeting = arguments.Text("--meeting");
    // Clients are grouped by index: with parties of 3, index 4 is party 1, place 1. Place 0 hosts.
    // The number of players should be a multiple of the party size, or the last host waits for a
    // member that was never started and fails.
    const int party = index / partySize;
    const int place = index % partySize;
    engine::Options options = arguments.engineOptions;
    options.isHeadless = true;
    options.settings.push_back("VorqConfig.DevelopmentUrl=" + arguments.Text("--backend"));
    engine::Engine game(std::move(options));
    engine::Node::Create("Backend").Add<VorqManager>();
    auto& facade = engine::Node::Create("Facade").Add<GameClientAPIController>();
    // The early returns below all go through this, so that a client which gives up leaves a line
    // for Lobby to count.
    const auto fail = [](std::string what) {
        Report("failed", {{"what", what}});
        return Json::Object{{"ok", false}};
    };

    bool isSignedIn = false;
    // The failure callback does nothing, so a refused sign-in shows up as the 30 second timeout.
    facade.LoginWithDeviceID([&] { isSignedIn = true; }, [&] {});
    if (!StepUntil(game, [&] { return isSignedIn && LobbyManager::isInitialize(); }, std::chrono::seconds(30)))
        return fail("sign-in");
    const int own = PlayerProfile::AccountId();
    // Tells the party's host whom to invite, so it can be written only once the account id is
    // known. A member adds its invitation handler further down without stepping the game in
    // between; a step there could let the invitation arrive with nobody listening.
    engine::storage::WriteFile(meeting / fmt::format("{}-{}", party, place), std::to_string(own));

    std::optional<MatchmakingResult> match;
    Clock::time_point asked;    // The host's call of the facade's matchmaking.
    Clock::time_point started;  // Its "Client/Lobby/Start".
    if (place == 0) {
        // The host opens the party, invites the others as they come, and starts once all are ready.
        bool isOpen = false;
        LobbyManager::CreateLobby(nullptr, LobbyGameMode::Captured, LobbyRegion::Singapore);
        LobbyManager::OnLobbyOpenEvent().Add([&] { isOpen = true; });
        if (!StepUntil(game, [&] { return isOpen; }, std::chrono::seconds(30))) return fail("create");
        for (int member = 1; member < partySize; ++member) {
            const fs::path file = meeting / fmt::format("{}-{}", party, member);
            // The file can exist before its content does, so its size is checked as well; an empty
            // one would give no id to invite.
            if (!StepUntil(game, [&] { return fs::exists(file) && fs::file_size(file) > 0; }, std::chrono::seconds(60)))
                return fail("a member never came");
            LobbyManager::InvitePlayer(engine::text::ParseInt(engine::storage::ReadFile(file)).value_or(0));
        }
        // The count is compared first because a party whose guests have not joined yet would
        // otherwise pass with the host alone. The host itself is exempt from being ready, since
        // the facade sees to that later. A party of one passes at once.
        const auto isEveryoneReady = [&] {
            const auto* players = LobbyManager::GetJoinedPlayers();
            return std::ssize(*players) == partySize && std::ranges::all_of(*players, [&](const auto& player) {
                       return player->AccountId == own || player->IsReady;
                   });
        };
        if (!StepUntil(game, isEveryoneReady, std::chrono::seconds(60))) return fail("the party never became ready");
        asked = Clock::now();
        // The host is not ready yet, so the facade readies it first and sends "Client/Lobby/Start" on the ready
        // notice that follows; this hears that notice just after the facade.
        const bool isHostReady = LobbyManager::GetJoinedPlayer(own)->IsReady;
        std::optional<std::string> failure;
        // Both callbacks just record their outcome, and the StepUntil below ends on either. An
        // empty name becomes "no host"; if neither callback comes, `failure` stays empty and the
        // report says "timed out".
        facade.StartMatchmaking(
            {"Tovo", ""}, [&](const MatchmakingResult& found) { match = found; },
            [&](const std::string& name) { failure = name.empty() ? "no host" : name; });
        // `isHostReady` was read before StartMatchmaking, which can itself make the host ready;
        // read afterwards, it could choose the wrong branch.
        if (isHostReady) {
            started = asked;
        } else {
            // Only the first notice sets the time, the epoch meaning "not yet", so later ones do
            // not move it. The arguments are ignored: the other players were all ready before this
            // was added, so the next notice is taken to be the host's.
            LobbyManager::OnPlayerReadyEvent().Add([&](int, bool) {
                if (started == Clock::time_point()) started = Clock::now();
            });
        }
        // StepUntil also returns true on a failure, hence the second test.
        if (!StepUntil(game, [&] { return match || failure; }, std::chrono::seconds(60)) || failure)
            return fail("matchmaking " + failure.value_or("timed out"));
        // The members time their match from here too: the monotonic clock is the same in every process.
        engine::storage::WriteFile(
            meeting / fmt::format("{}-start", party),
            fmt::format("{} {}", asked.time_since_epoch().count(), started.time_since_epoch().count()));
    } else {
        // A member takes the invitation, readies, and waits for the host's start.
        LobbyManager::OnLobbyReceivedInviteEvent().Add(
            [&](int lobbyId, const std::string& ticket, int invitor, const std::string&) {
                LobbyManager::AcceptInvite(invitor, true, lobbyId, ticket,
                                           GameClientAPIController::GenerateLobbyPlayerData("Tovo", ""));
            });
        // The event can also tell of other players joining; just the client's own arrival makes it
        // ready, which is what the host's isEveryoneReady waits for.
        LobbyManager::OnLobbyJoinEvent().Add([&](const std::shared_ptr<LobbyPlayer>& player) {
            if (player->AccountId == own) LobbyManager::SetPlayerReady(true);
        });
        // A member never asks for matchmaking itself, so it learns of the match through this
        // handler. Its wait is longer than the host's because it covers the invitations and the
        // readying too.
        facade.RegisterMatchmakingSuccessHandler(&facade, [&](const MatchmakingResult& found) { match = found; });
        if (!StepUntil(game, [&] { return match.has_value(); }, std::chrono::seconds(120))) return fail("no match");
    }

    // The match, in a headless player of its own, with the seat that the backend gave.
    support::Seat seat{.id = std::to_string(own), .token = match->token, .password = match->password};
    // `match` has a value here, since both branches above return unless it was set. The room name
    // sends the player to the room the backend chose.
    seat.settings.push_back("CustomNetworkStartController.gameSessionInfoToken.roomName=" + match->room_id);
    support::ScriptedClient player(seat, arguments.Text("--directory"), support::ProgramPath(""));
    // The steps of the join, with the time of each in the log.
    engine::log::Info("The match player has started");
    // From here until the reward check this function does not step the lobby client's own engine;
    // it just follows the match player's output.
    player.WaitFor("connected");
    engine::log::Info("The match player is connected");
    player.WaitFor("ready");
    engine::log::Info("The match player's game is ready");
    // Read this late because the host writes the file after its own matchmaking result, which may
    // come after the member's.
    if (place != 0) {
        const std::string times = engine::storage::ReadFile(meeting / fmt::format("{}-start", party));
        const auto parts = engine::text::Split(times, ' ');
        // The file holds two tick counts of the steady clock. With "5000 5200" and a present count
        // of 9200, the match took 4000 ticks from the start and 4200 from the asking. A missing or
        // unreadable part becomes 0.
        const auto at = [&](std::size_t index) {
            const auto count = index < parts.size() ? engine::text::ParseInt64(parts[index]) : std::nullopt;
            return Clock::time_point(Clock::duration(count.value_or(0)));
        };
        asked = at(0);
        started = at(1);
    }
    const auto now = Clock::now();
    Report("matched", {{"seconds", std::chrono::duration<double>(now - started).count()},
                       {"asked_seconds", std::chrono::duration<double>(now - asked).count()},
                       {"room", match->room_id}});
    player.WaitFor("finished", std::chrono::seconds(120));
    // The index in the name keeps the clients, which share the folder, from overwriting one
    // another.
    if (arguments.Has("--keep"))
        engine::storage::WriteFile(fs::path(arguments.Text("--keep")) / fmt::format("player-{}.log", index),
                                   player.process.output());

    // Its reward: one match's counts, and nothing twice.
    VorqManager& manager = *VorqManager::registered();
    // Read afresh on every call, so it follows the resources as they change. These are totals, so
    // the test for exactly one holds for an account with no earlier matches.
    const auto counted = [&] {
        return Matches(manager.GetPlayerResource("MatchCount_Win"), manager.GetPlayerResource("MatchCount_Lose"),
                       manager.GetPlayerResource("MatchCount_Draw"));
    };
    // Waits for at least one rather than exactly one, so that a double grant ends the wait and is
    // caught by the stricter test in the report: with a count of 2, `isPaid` is true but "ok" is
    // false.
    const bool isPaid = StepUntil(game, [&] { return counted() >= 1; }, std::chrono::seconds(20));
    StepUntil(game, [] { return false; }, std::chrono::seconds(3));  // Anything that came twice comes by now.
    // Loads the resources again so that the final count does not rest on the earlier updates
    // alone; the second of stepping that follows leaves time for the answer.
    manager.LoadPlayerResources();
    StepUntil(game, [] { return false; }, std::chrono::seconds(1));
    Report("rewarded", {{"ok", isPaid && counted() == 1}});
    return Json::Object{{"ok", isPaid}};
}

// The command name in the stat line may contain spaces or brackets, so the fields are split after
// the last ')'. The first is then the state, field 3 of the line, which puts utime (14) at index
// 11 and stime (15) at 12. With 100 ticks a second, 250 + 50 ticks are 3 s. The process must still
// exist: an empty text makes substr throw.
double ProcessorSeconds(pid_t process) {
    std::ifstream stat(fmt::format("/proc/{}/stat", process));
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto fields = engine::text::Split(text.substr(text.rfind(')') + 2), ' ');
    // utime and stime: the process's own threads, not its children.
    return double(engine::text::ParseInt64(fields.at(11)).value_or(0) +
                  engine::text::ParseInt64(fields.at(12)).value_or(0)) /
           double(sysconf(_SC_CLK_TCK));
}

// VmHWM is the highest resident size so far, in kB, so one reading at the end is enough: 51200
// gives 50. If the file cannot be read the result is 0.
double PeakRssMegabytes(pid_t process) {
    std::ifstream status(fmt::format("/proc/{}/status", process));
    double kilobytes = 0.0;
    for (std::string word; status >> word;)
        if (word == "VmHWM:") status >> kilobytes;
    return kilobytes / 1024.0;
}

// Counts the host's direct children that are servers. The kernel keeps 15 characters of a command
// name, which is why the name searched for stops at "ser".
int ServersOf(pid_t host) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string text;
        try {
            std::ifstream stat(entry.path() / "stat");
            text.assign(std::istreambuf_iterator<char>(stat), {});
        } catch (const std::exception&) {
            continue;  // It ended while this looked.
        }
        // A process that ended before its file was opened leaves an empty text, which has no ')'
        // and is skipped here.
        const auto close = text.rfind(')');
        if (close == std::string::npos || text.find("(kestrelfall-ser") == std::string::npos) continue;
        // After the ')' come a space, the one-letter state and another space, so the parent's id
        // starts four characters on: ") S 42 1" gives 42. The comparison adds 1 or 0.
        count += std::stoi(text.substr(close + 4)) == host;
    }
    return count;
}

double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

Json Lobby(const Arguments& arguments) {
    const int players = arguments.Integer("--players", 1);
    // LobbyClient divides by this, so it must not be 0.
    const int partySize = std::clamp(arguments.Integer("--party-size", 1), 1, 3);
    const fs::path folder =
        arguments.Has("--keep") ? fs::path(arguments.Text("--keep")) : arguments.engineOptions.dataFolder;
    const fs::path meeting = folder / "meeting";
    fs::create_directories(meeting);
    // Has to be written before the host starts in this folder. All the clients come from one
    // address, so the limits per address are raised to keep them from throttling the run. Six
    // players give 6 / 2 + 1 = 4 matches and 8 * 6 + 32 = 80 connections. The doubled braces are
    // fmt's way of writing one.
    engine::storage::WriteFile(folder / "host/settings.json",
                               fmt::format(R"({{"MaxMatches": {}, "RequestsPerSecondPerAddress": 100000,)"
                                           R"( "RequestBurstPerAddress": 100000, "ConnectionsPerAddress": {}}})",
                                           players / 2 + 1, 8 * players + 32));
    support::RoomPlan plan{.seconds = arguments.Integer("--seconds", 1)};
    plan.settings.insert(plan.settings.begin(), "GameModeDefinition_TeamMatch.winScore=0");
    support::Process host(support::BackendHostCommand(folder / "host", plan));
    std::smatch found;
    const std::string directoryLine = host.WaitForLine("Session directory at").value_or("");
    const std::string backendLine = host.WaitForLine("Backend at").value_or("");
    std::string directory, backend;
    if (std::regex_search(directoryLine, found, std::regex(R"(directory at (\S+))"))) directory = found[1];
    if (std::regex_search(backendLine, found, std::regex(R"(Backend at (\S+))"))) backend = found[1];
    // A line that did not come or did not match leaves its address empty, and the host's output
    // goes into the error to show why.
    if (directory.empty() || backend.empty()) throw engine::DataError("The host did not start: " + host.output());

    // Taken once the host is up, so that its start-up is not charged to the clients.
    const double usedBefore = ProcessorSeconds(host.id());
    const auto start = Clock::now();
    // A deque builds each Process in place and does not move the earlier ones as it grows.
    std::deque<support::Process> clients;
    for (int index = 0; index < players; ++index) {
        support::Words command{support::ProgramPath("kestrelfall-bench").string(),
                               "lobby-client",
                               fmt::format("--index={}", index),
                               fmt::format("--party-size={}", partySize),
                               "--meeting=" + meeting.string(),
                               "--backend=" + backend,
                               "--directory=" + directory,
                               fmt::format("--seed={}", index + 1)};
        // Each match player's log then stays beside its client's.
        if (arguments.Has("--keep")) command.push_back("--keep=" + folder.string());
        clients.emplace_back(command);
    }
    // A sampled figure: a server that comes and goes between two looks, 250 ms apart, is not seen.
    int serversPeak = 0;
    const auto isRunning = [&] {
        return std::ranges::any_of(clients, [](support::Process& client) { return client.isRunning(); });
    };
    // One deadline for all the clients together. Any still running then is not waited for further;
    // what it has printed so far is counted.
    const auto deadline = start + std::chrono::minutes(4);
    while (isRunning() && Clock::now() < deadline) {
        serversPeak = std::max(serversPeak, ServersOf(host.id()));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Processor seconds per second of wall time: 6 s used over 40 s is 0.15. Several busy threads
    // can take it above 1.
    const double hostShare = (ProcessorSeconds(host.id()) - usedBefore) / seconds;

    Timings startToMatch, askedToMatch;
    std::set<std::string> rooms;
    int matched = 0, rewarded = 0, errors = 0;
    for (std::size_t index = 0; index < clients.size(); ++index) {
        support::Process& client = clients[index];
        engine::storage::WriteFile(folder / fmt::format("client-{}.log", index), client.output());
        for (const std::string_view line : engine::text::Split(client.output(), '\n')) {
            // The output also holds ordinary log lines, which are passed over unparsed.
            if (!line.starts_with(R"({"report":)")) continue;
            const Json report = Json::Parse(line);
            const std::string& name = report["report"].AsString();
            if (name == "matched") {
                ++matched;
                startToMatch.Add(report["seconds"].AsDouble() * 1000.0);
                askedToMatch.Add(report["asked_seconds"].AsDouble() * 1000.0);
                // Everyone in a match names the same room, so the size of the set is the number of
                // matches.
                rooms.insert(report["room"].AsString());
            } else if (name == "rewarded") {
                // A client that failed or ended early adds nothing here, so "rewards_ok" needs a
                // good report from every player.
                rewarded += report["ok"].AsBool();
            } else if (name == "failed") {
                ++errors;
                fmt::print(stderr, "{}\n", line);
            }
        }
    }
    // Complaints in the host's own output count as errors beside the clients' failures.
    errors += std::ssize(support::Complaints(host.output()));
    engine::storage::WriteFile(folder / "host.log", host.output());
    // The host is still held here, so its peak memory can be read; it and the clients are
    // destroyed on return. Timings are kept in milliseconds and divided back into seconds.
    return Json::Object{{"players", players},
                        {"party_size", partySize},
                        {"matches", std::ssize(rooms)},
                        {"players_matched", matched},
                        {"start_to_match_p50_s", Rounded(startToMatch.Percentile(50) / 1000.0)},
                        {"start_to_match_p99_s", Rounded(startToMatch.Percentile(99) / 1000.0)},
                        {"matchmaking_to_match_p50_s", Rounded(askedToMatch.Percentile(50) / 1000.0)},
                        {"matchmaking_to_match_p99_s", Rounded(askedToMatch.Percentile(99) / 1000.0)},
                        {"rewards_ok", rewarded == players},
                        {"errors", errors},
                        {"host_cpu_share", Rounded(hostShare)},
                        {"host_rss_mb", Rounded(PeakRssMegabytes(host.id()))},
                        {"servers_peak", serversPeak}};
}

const Command kLobby("lobby",
                     "Forms parties of real headless clients, signed in as guests, has the host match them onto real "
                     "servers, plays the matches and checks every reward.",
                     {{"--players", "N", "how many clients", "6"},
                      {"--party-size", "K", "players to a party, 1 to 3", "3"},
                      {"--seconds", "S", "the length of each match", "10"},
                      {"--keep", "FOLDER", "where to keep the host's data and each client's log", ""}},
                     Lobby);

// Lobby writes this command line itself, so an option renamed here has to change there and in
// LobbyClient too.
const Command kLobbyClient("lobby-client", "One client of `lobby`, which starts it.",
                           {{"--index", "I", "its place among the clients", "0"},
                            {"--party-size", "K", "players to a party", "1"},
                            {"--meeting", "FOLDER", "where the clients of a party find each other", ""},
                            {"--backend", "URL", "the host's backend", ""},
                            {"--directory", "HOST:PORT", "the session directory", ""},
                            {"--keep", "FOLDER", "where to keep the log of its match's player", ""}},
                           LobbyClient);

}  // namespace
}  // namespace bench
