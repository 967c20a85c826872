/*
 * Plays a whole match between separate processes and reports whether it ended well and what it
 * cost. The command lays out the teams, joins one scripted client per seat asked for, and measures
 * the server's processor time from the first client's start until the results arrive. It then
 * waits for the host and the clients to exit, compares their results, and adds up what the clients
 * reported about traffic and corrections. The order matters: the server's figures are read while
 * its process can still be asked, and the clients' only after each has reported its finish.
 */
#include <fmt/core.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "command.h"
#include "content/resources/character_id.h"
#include "engine/core/data_error.h"
#include "support/online_match.h"

namespace bench {
namespace {

using engine::Json;
using support::ScriptedClient;
using Clock = std::chrono::steady_clock;

constexpr int kSeats = 6;

// Keeps four decimals, so 0.123456 becomes 0.1235.
double Rounded(double value) { return std::round(value * 1e4) / 1e4; }

/// Over all its threads.
double ProcessorSeconds(pid_t process) {
    // Asks the system for the processor clock of another process. Either call fails once that
    // process no longer exists, and this throws instead of giving a figure that would spoil the
    // share.
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &used) != 0) {
        throw std::runtime_error("The server has gone");
    }
    return static_cast<double>(used.tv_sec) + 1e-9 * static_cast<double>(used.tv_nsec);
}

// Reads the kernel's high-water mark of resident memory, which /proc gives in kilobytes: 204800
// becomes 200. If the file cannot be opened the loop does not run and the result is 0.
double PeakRssMegabytes(pid_t process) {
    std::ifstream status(fmt::format("/proc/{}/status", process));
    double kilobytes = 0.0;
    for (std::string word; status >> word;) {
        if (word == "VmHWM:") status >> kilobytes;
    }
    return kilobytes / 1024.0;
}

// Clients alternate between the teams: index 0 is team 1 seat 0, index 1 is team 2 seat 0, index 5
// is team 2 seat 2. This has to agree with the team sizes in Online, where 5 clients make 3 and 2.
// Peaceful clients all take the same character, while fighting ones each get their own.
support::Seat SeatFor(int index, const Arguments& arguments) {
    const bool isPeaceful = arguments.Has("--peaceful");
    const auto& characters = engine::kEnumMembers<kestrelfall::CharacterId>;
    const std::string character(characters[isPeaceful ? 0 : index].name);  // The first one dashes.
    return support::Seat::Listed(1 + index % 2, index / 2, {isPeaceful ? "run" : "fight"}, character)
        .Impair(arguments.Number("--rtt"), arguments.Number("--jitter"), arguments.Number("--loss"));
}

/// What the clients reported at the finish.
void AddClientFigures(support::OnlineMatch& match, Json& figures) {
    // Each client must have reported "finished" by now, as the first such report is taken without
    // a check; Online waits for it beforehand.
    std::vector<Json> reports;
    for (ScriptedClient& client : match.clients()) reports.push_back(client.Reports("finished").at(0));
    // Taken from one client, because each reports the kills it sees in the shared match and a sum
    // would count the same one several times.
    figures.Set("kills", match.clients().front().Reports("kill").size());
    // For the rates the busiest client counts, as each has its own link; the command counts
    // further down are summed over all of them.
    for (const char* rate : {"down_kBps", "up_kBps"}) {
        double busiest = 0.0;
        for (const Json& report : reports) busiest = std::max(busiest, report[rate].AsDouble());
        figures.Set(rate, Rounded(busiest));
    }
    for (const char* count : {"commands", "results", "corrected"}) {
        std::int64_t sum = 0;
        for (const Json& report : reports) sum += report[count].AsInt();
        figures.Set(count, sum);
    }
}

Json Online(const Arguments& arguments) {
    const int clients = arguments.Integer("--clients", 1);
    // Checked before anything is started, so a wrong number leaves no processes behind.
    if (clients > kSeats) throw engine::DataError(fmt::format("--clients: a match has {} seats", kSeats));
    support::RoomPlan plan{.mode = "TeamCaptureZone_3v3",
                           .listedInTeam1 = (clients + 1) / 2,
                           .listedInTeam2 = clients / 2,
                           .seconds = arguments.Integer("--seconds", 1),
                           .settings = arguments.engineOptions.settings};
    plan.settings.insert(plan.settings.begin(), "GameModeDefinition_TeamMatch.winScore=0");  // It lasts its time.
    support::OnlineMatch match(arguments.engineOptions.dataFolder, plan);
    for (int index = 0; index < clients; ++index) match.Join(SeatFor(index, arguments));

    // The measurement begins once the first client is in the running game, which leaves the
    // server's loading out of the share.
    match.clients().front().WaitFor("started");
    const auto start = Clock::now();
    const double usedBefore = ProcessorSeconds(match.serverId());
    const Json results = match.WaitForResults();
    // Processor seconds per second of real time: 3 s used over 30 s gives 0.1. With several busy
    // threads it can exceed 1.
    const double share =
        (ProcessorSeconds(match.serverId()) - usedBefore) / std::chrono::duration<double>(Clock::now() - start).count();
    // Read before the host is waited for, since the /proc entry goes away with the process.
    const double memory = PeakRssMegabytes(match.serverId());

    bool isFinished = match.host.Wait() == 0;
    for (ScriptedClient& client : match.clients()) {
        client.WaitFor("finished");
        // The compound assignment evaluates its right side even when the flag is already false, so
        // every client is waited for.
        isFinished &= client.process.Wait() == 0;
    }
    const support::Words disagreements = match.Disagreements(results);
    const support::Words errors = match.Complaints();
    // The lines themselves go to stderr; the figures hold just whether the results agree and how
    // many errors there were.
    for (const auto& lines : {disagreements, errors}) {
        for (const std::string& line : lines) fmt::print(stderr, "{}\n", line);
    }

    Json figures =
        Json::Object{{"finished", isFinished}, {"results_agree", disagreements.empty()}, {"errors", errors.size()}};
    AddClientFigures(match, figures);
    figures.Set("server_cpu_share", Rounded(share));
    figures.Set("server_rss_mb", Rounded(memory));
    figures.Set("server_ready_ms", Rounded(match.readyMilliseconds()));
    return figures;
}

const Command command("online", "Plays a 3v3 match between the host, the server and headless clients, over UDP.",
                      {{"--clients", "N", "how many; bots take the other seats", "6"},
                       {"--rtt", "MS", "the round trip", "0"},
                       {"--jitter", "MS", "how much earlier or later a datagram may come", "0"},
                       {"--loss", "PERCENT", "of the datagrams, in each direction", "0"},
                       {"--seconds", "S", "the length of the match", "30"},
                       {"--peaceful", "", "the clients only run and dash"}},
                      Online);

}  // namespace
}  // namespace bench
