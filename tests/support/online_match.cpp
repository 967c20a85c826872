/*
 * Plays a match between separate processes, a host and scripted clients, and follows it through
 * the lines they print. `Require` waits for such a line, or throws with the output so far. An
 * `OnlineMatch` starts the host from a plan and reads the directory's address from it, which the
 * clients need on their command line. Afterwards the clients' reports are compared with the
 * results that the host posted, and the output is searched for errors and secrets.
 */
#include "support/online_match.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/text.h"
#include "engine/scene/assets.h"

namespace support {
namespace {

using engine::Json;

// Place 0 of team 1 is account 101, and place 2 of team 2 is 203. The room's lists and
// `Seat::Listed` both count this way, so a seat finds itself on the list. A team must stay within
// 100 places: place 100 of team 1 would be 201, the first of team 2.
int AccountOf(int team, int place) { return 100 * team + 1 + place; }
// The mark in every token is what `Complaints` looks for, so a token that gets printed is noticed.
std::string TokenOf(int account) { return fmt::format("{}token-{}", kSecretMark, account); }

Json TeamList(int team, int count) {
    Json::Array list;
    for (int place = 0; place < count; ++place) {
        const int account = AccountOf(team, place);
        list.emplace_back(Json::Object{{"accountId", account}, {"token", TokenOf(account)}});
    }
    return list;
}

void Append(Words& words, std::string_view prefix, const Words& more) {
    for (const std::string& word : more) words.push_back(std::string(prefix) + word);
}

Words HostCommand(const std::filesystem::path& folder, const RoomPlan& plan, const Words& hostArguments) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the host can read it.
    std::ofstream(folder / "room.json") << plan.ToJson().Dump();
    Words command{plan.programs / "kestrelfall-host", "--directory=127.0.0.1:0", "--room", folder / "room.json",
                  fmt::format("--ping-timeout={}", kPatience.count())};
    Append(command, "", plan.ServerArguments());
    Append(command, "", hostArguments);
    return command;
}

/// What only the client's user may read: for its standard input.
std::string ClientSecrets(const Seat& seat) {
    // A seat without a team sends -1, with `useCustomTeamId` false to say that the number does not
    // count.
    const Json token = Json::Object{{"playerId", seat.id},
                                    {"playerName", "Player " + seat.id},
                                    {"characterDefinitionId", seat.character},
                                    {"roomPassword", seat.password},
                                    {"token", seat.token},
                                    {"useCustomTeamId", seat.team.has_value()},
                                    {"customTeamId", seat.team.value_or(-1)}};
    return "CustomNetworkStartController.playerConnectionToken=" + token.Dump() + "\n";
}

Words ClientCommand(const Seat& seat, const std::string& directory, const std::filesystem::path& programs) {
    std::string scripts;
    // Every name gets a comma, the last one too: `a` and `b` become `a,b,`.
    for (const std::string& script : seat.scripts) scripts += script + ",";
    Words command{programs / "kestrelfall-bench", "player", "--scripts=" + scripts, "--directory=" + directory,
                  fmt::format("--seed={}", engine::text::ParseInt(seat.id).value_or(1))};
    // The dash goes with `ClientSecrets`: the connection token comes through standard input and so
    // stays out of the arguments.
    command.insert(command.end(), {"--set-from=-", fmt::format("--set=CustomNetworkStartController.gameSessionInfoToken"
                                                               ".roomName={}",
                                                               RoomPlan::kName)});
    Append(command, "--set=", seat.settings);
    return command;
}

std::string Require(Process& process, const std::string& part, std::chrono::seconds patience = kPatience) {
    if (auto line = process.WaitForLine(part, patience)) return std::move(*line);
    throw std::runtime_error(fmt::format("No line with {} came. The output was:\n{}", part, process.output()));
}

// Doubled braces print as one, so `finished` gives `{"report":"finished"`. A client's line must
// therefore open with its report's name for `Reports` to find it.
std::string ReportMark(const std::string& report) { return fmt::format(R"({{"report":"{}")", report); }
std::string NewsMark(const std::string& news) { return fmt::format("Room {}: {}", RoomPlan::kName, news); }

}  // namespace

Seat Seat::Listed(int team, int place, Words scripts, std::string character) {
    const int account = AccountOf(team, place);
    return {.id = std::to_string(account),
            .token = TokenOf(account),
            .password = RoomPlan::kPassword,
            .character = std::move(character),
            .scripts = std::move(scripts)};
}

// The delay is set for one way: a round trip of 80 becomes a `delayMs` of 40. The seat's `id` must
// be set before, since it seeds the link; an id that is no number gives seed 1.
Seat& Seat::Impair(float roundTripMs, float jitterMs, float lossPercent) {
    const Json link = Json::Object{{"delayMs", roundTripMs / 2},
                                   {"jitterMs", jitterMs},
                                   {"lossPercent", lossPercent},
                                   {"seed", engine::text::ParseInt(id).value_or(1)}};
    settings.push_back("NetworkSettings.link=" + link.Dump());
    return *this;
}

int StartingQuantity(std::string_view resourceId) {
    // Read here rather than through the storage layer, which not every test program links.
    std::ifstream file(engine::assets::ShippedFolder().parent_path() / "hosting/new_account.json");
    const engine::Json given =
        engine::Json::Parse(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    // Several rules may give the same resource, and they add up: 50 and 20 make 70. A resource
    // without a rule gives 0.
    int quantity = 0;
    for (const engine::Json& rule : given["Resources"].items())
        if (rule["ResourceId"].AsString() == resourceId) quantity += int(rule["Adjustment"].AsInt());
    return quantity;
}

// Port 0 lets the system pick free ports, so hosts can run side by side; the address in use has to
// be learned from the host.
Words BackendHostCommand(const std::filesystem::path& dataFolder, const RoomPlan& plan) {
    Words command{(plan.programs / "kestrelfall-host").string(),
                  "--data-dir",
                  dataFolder.string(),
                  "--directory",
                  "127.0.0.1:0",
                  "--backend",
                  "127.0.0.1:0",
                  "--storage",
                  "127.0.0.1:0"};
    Append(command, "", plan.ServerArguments());
    return command;
}

Json RoomPlan::ToJson() const {
    return Json::Object{{"name", kName},
                        {"password", kPassword},
                        {"mode", mode},
                        {"map", map},
                        {"esport", isEsport},
                        {"teamA", TeamList(1, listedInTeam1)},
                        {"teamB", TeamList(2, listedInTeam2)}};
}

// The match's length comes from `seconds`, which `WaitForResults` also uses to decide how long to
// wait. The plan's own settings follow the fixed ones.
Words RoomPlan::ServerArguments() const {
    Words arguments{"--seed=1"};
    Append(arguments, "--set=",
           {fmt::format("GameModeDefinition.timeLimit={}", seconds), "NetworkSettings.bindAddress=127.0.0.1",
            "HeadlessManager.matchmakingInfoPollInterval=0.1", "GameManager.forceStartGameDelay=120",
            "GameServerLauncher.multiplayerMatchStartTimeoutDuration=120",
            "GameServerLauncher.gameStartTimeoutDuration=120"});
    Append(arguments, "--set=", settings);
    return arguments;
}

// Inside these initializers `seat` is the parameter, not the member, so the command does not
// depend on which member is built first.
ScriptedClient::ScriptedClient(const Seat& seat, const std::string& directory, const std::filesystem::path& programs)
    : seat(seat), process(ClientCommand(seat, directory, programs), {}, ClientSecrets(seat)) {}

Json ScriptedClient::WaitFor(const std::string& report, std::chrono::seconds patience) {
    return Json::Parse(Require(process, ReportMark(report), patience));
}

// Looks through what has been printed so far and does not wait, so call it once the report is
// known to have come.
std::vector<Json> ScriptedClient::Reports(const std::string& report) {
    std::vector<Json> reports;
    for (const std::string_view line : engine::text::Split(process.output(), '\n')) {
        if (line.starts_with(ReportMark(report))) reports.push_back(Json::Parse(line));
    }
    return reports;
}

Words Disagreements(const Json& results, const Json& finished) {
    Words found;
    const std::string& witness = finished["id"].AsString();
    const auto compare = [&](const std::string& what, const Json& seen, const Json& expected) {
        if (seen.Dump() == expected.Dump()) return;
        found.push_back(fmt::format("{} saw {} as {}, not {}", witness, what, seen.Dump(), expected.Dump()));
    };
    const Json::Array& points = finished["points"].items();
    for (const int team : {1, 2}) {
        const Json& posted = results[team == 1 ? "TeamA" : "TeamB"];
        // The indices are the team's own points and the other's: 0 and 1 for team 1, 1 and 0 for
        // team 2. With points of 3 and 1, team 1 leads by 2 and expects status 1, while team 2 is
        // at -2 and expects 2. A tie is 3 for both.
        const auto lead = points.at(team - 1).AsInt() - points.at(2 - team).AsInt();
        compare(fmt::format("team {}'s outcome", team), lead > 0 ? 1 : lead < 0 ? 2 : 3, posted["Status"]);
        // A client can vouch for its own outcome only, and must itself be among the players posted
        // for its team.
        if (finished["team"].AsInt() == team) {
            compare("its own outcome", finished["outcome"], posted["Status"]);
            const auto isWitness = [&](const Json& player) { return player["AccountId"].AsString() == witness; };
            if (std::ranges::none_of(posted["TeamInfo"].items(), isWitness))
                found.push_back(witness + " was not posted");
        }
        for (const Json& player : posted["TeamInfo"].items()) {
            const std::string& id = player["AccountId"].AsString();
            compare(id + "'s team", finished["players"][id]["team"], team);
            for (const char* term : {"Kill", "ObjectiveKill", "ObjectiveTime", "Death"}) {
                compare(fmt::format("{}'s {}", id, term), finished["players"][id][term], player[term]);
            }
        }
    }
    compare("the score that it had followed", finished["score"], finished["points"]);
    return found;
}

Words Complaints(const std::string& output) {
    Words found;
    for (const std::string_view line : engine::text::Split(output, '\n')) {
        const auto isInIt = [&](std::string_view part) { return line.find(part) != line.npos; };
        // The mark counts on any line, whether or not that line reports an error.
        if (isInIt("error: ") || isInIt("Sanitizer") || isInIt(kSecretMark)) found.emplace_back(line);
    }
    return found;
}

// `plan` has to be initialised before `host`: the argument has been moved from by then, and the
// command is built from the member.
OnlineMatch::OnlineMatch(const std::filesystem::path& folder, RoomPlan roomPlan, const Words& hostArguments)
    : plan(std::move(roomPlan)), host(HostCommand(folder, plan, hostArguments)) {
    const std::string announcement = Require(host, "Session directory at ");
    _directory = announcement.substr(announcement.rfind(' ') + 1);
    _serverId = std::stoi(WaitFor("server "));
    // The line opens with its time in brackets. `substr(1)` skips the bracket and `stod` stops at
    // the closing one, so `[3.25] ...` gives 3250.
    _readyMilliseconds = 1000.0 * std::stod(Require(host, "] " + NewsMark("status Ready")).substr(1));
}

std::string OnlineMatch::WaitFor(const std::string& news, std::chrono::seconds patience) {
    // The host's own lines start with their time: one that only holds the mark may have been written by anybody.
    const std::string mark = "] " + NewsMark(news);
    while (true) {
        const std::string line = Require(host, mark, patience);
        // The mark has to begin at the line's first closing bracket. A line such as `[1.5] chat
        // [a] Room ...` holds it further on and is passed over; the patience then starts anew for
        // the next line.
        if (line.starts_with('[') && line.find(mark) == line.find("] "))
            return line.substr(line.find(mark) + mark.size());
    }
}

Json OnlineMatch::WaitForResults() {
    // The wait grows with the match: a plan of 60 seconds adds 180 to the usual patience.
    return Json::Parse(WaitFor("results ", kPatience + 3 * std::chrono::seconds(plan.seconds)));
}

Words OnlineMatch::Disagreements(const Json& results) {
    Words found;
    // Empty until the first report is seen, which then becomes the yardstick for all later ones.
    // This catches clients that differ from each other, beside those that differ from the results.
    std::string firstView;
    for (ScriptedClient& client : _clients) {
        for (const Json& finished : client.Reports("finished")) {
            Append(found, "", support::Disagreements(results, finished));
            const std::string view = finished["points"].Dump() + finished["players"].Dump();
            if (firstView.empty()) firstView = view;
            if (view != firstView) found.push_back(fmt::format("{} saw {}, not {}", client.seat.id, view, firstView));
        }
    }
    return found;
}

Words OnlineMatch::Complaints() {
    Words found = support::Complaints(host.output());
    // The seat's id in front tells whose line it was; the host's lines stay bare.
    for (ScriptedClient& client : _clients)
        Append(found, client.seat.id + ": ", support::Complaints(client.process.output()));
    return found;
}

}  // namespace support
