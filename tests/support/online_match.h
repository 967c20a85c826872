#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "support/process.h"

// Online matches between real processes, on free ports. The online benchmark uses these too. A wait that comes to
// nothing throws, with the output of whoever was waited for.
namespace support {

using Words = std::vector<std::string>;

/// Every password and token here starts like this, so that a log can be searched for all of them.
inline constexpr std::string_view kSecretMark = "secret-";

/// Who a client says it is, and what it does.
struct Seat {
    std::string id;
    std::string token;
    std::string password;
    std::string character = "Tovo";
    std::optional<int> team;  ///< The one that it asks for; 0 to observe.
    Words scripts;            ///< From bench/scripts/, by name.
    Words settings;           ///< Each "Type.field=VALUE".

    /// The player that a `RoomPlan` lists in that place, from 0, of team 1 or 2.
    static Seat Listed(int team, int place, Words scripts = {}, std::string character = "Tovo");
    /// A bad network, by its round trip. Jitter and loss are those of each direction.
    Seat& Impair(float roundTripMs, float jitterMs, float lossPercent);
};

struct RoomPlan {
    std::string mode = "TeamDeathmatch_3v3";
    std::string map = "Map_Forest_CaptureZone_1";
    int listedInTeam1 = 1;  ///< Bots take the other seats.
    int listedInTeam2 = 0;
    int seconds = 10;
    bool isEsport = false;
    Words settings;                                    ///< For the server.
    std::filesystem::path programs = ProgramPath("");  ///< The folder of the build to run.

    static constexpr const char* kName = "Test room";
    static constexpr const char* kPassword = "secret-password";

    /// As `kestrelfall-host --room` reads it.
    engine::Json ToJson() const;
    /// `settings`, after those that make the match short and the server patient.
    Words ServerArguments() const;
};

/// How much of that resource the host gives every new account.
int StartingQuantity(std::string_view resourceId);

/// `kestrelfall-host` with its backend, each service on a free port, whose matches' servers play as the plan says.
Words BackendHostCommand(const std::filesystem::path& dataFolder, const RoomPlan& plan);

/// A headless `kestrelfall-bench player`. See bench/player.cpp for what it reports.
class ScriptedClient {
public:
    ScriptedClient(const Seat& seat, const std::string& directory, const std::filesystem::path& programs);

    const Seat seat;
    Process process;

    /// The next report of that name, after the last one that this found.
    engine::Json WaitFor(const std::string& report, std::chrono::seconds patience = kPatience);
    /// All of that name so far.
    std::vector<engine::Json> Reports(const std::string& report);
};

/// How a client's "finished" report differs from the results that the agent got. Empty when they agree.
Words Disagreements(const engine::Json& results, const engine::Json& finished);

/// The errors in a program's output, and any line that gives a secret away.
Words Complaints(const std::string& output);

/// `kestrelfall-host` with one room, whose server is ready when the constructor returns.
class OnlineMatch {
public:
    /// It keeps the room's file in `folder`.
    OnlineMatch(const std::filesystem::path& folder, RoomPlan plan, const Words& hostArguments = {});

    const RoomPlan plan;
    /// The server's log is a part of its output.
    Process host;

    const std::string& directory() const { return _directory; }
    pid_t serverId() const { return _serverId; }
    /// From the start of the server's process.
    double readyMilliseconds() const { return _readyMilliseconds; }

    ScriptedClient& Join(const Seat& seat) { return _clients.emplace_back(seat, _directory, plan.programs); }
    std::deque<ScriptedClient>& clients() { return _clients; }

    /// The rest of the host's next line of news that starts so: "status Busy", "exit", "closed".
    std::string WaitFor(const std::string& news, std::chrono::seconds patience = kPatience);
    /// {"TeamA": ..., "TeamB": ...}
    engine::Json WaitForResults();

    /// Of every client that has seen the finish, with the agent and with each other.
    Words Disagreements(const engine::Json& results);
    /// Of all the processes.
    Words Complaints();

private:
    std::string _directory;
    pid_t _serverId = 0;
    double _readyMilliseconds = 0.0;
    std::deque<ScriptedClient> _clients;
};

}  // namespace support
