/*
 * Runs one dedicated server process for one room and decides when it is over. The constructor
 * opens the room at the agent and then forks the server, which reports back to the agent over
 * HTTP. Supervise compares those reports with the clock and the state of the process. _hasEnded is
 * set once the process has been reaped, and it guards each kill, because the system may then give
 * the process id to another process.
 */
#include "hosting/room_server.h"

#include <fmt/core.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <thread>

#include "engine/core/data_error.h"

namespace kestrelfall {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Words = std::vector<std::string>;

/// After its exit is confirmed, a server takes up to a second to see its last clients off.
constexpr auto kExitGrace = 1500ms;
constexpr auto kTerminationGrace = 3s;
constexpr int kCannotRun = 127;

// Four 32-bit values, each padded to 8 digits, make 32 hex digits.
std::string MakeAgentToken() {
    std::random_device source;
    return fmt::format("{:08x}{:08x}{:08x}{:08x}", source(), source(), source(), source());
}

Words CommandFor(const HostedRoom& room, const std::string& agentAddress, const RoomServer::Launch& launch) {
    const std::string_view info = room.isEsport ? "esportGameSessionInfoToken" : "gameSessionInfoToken";
    Words command{launch.program,
                  "-roomName=" + room.name,
                  "-ip=" + agentAddress,
                  "--directory=" + launch.directory,
                  fmt::format("--set=HeadlessManager.{}.gameModeId={}", info, room.mode),
                  fmt::format("--set=HeadlessManager.{}.mapId={}", info, room.map)};
    if (room.isEsport) command.emplace_back("-esportMode");
    // A wait of 0 adds no option at all, and a room that is not esport ignores its waitSeconds.
    if (room.isEsport && room.waitSeconds > 0)
        command.push_back(fmt::format("--set=GameServerLauncher.esportMatchStartTimeoutDuration={}", room.waitSeconds));
    command.insert(command.end(), launch.arguments.begin(), launch.arguments.end());
    return command;
}

/// The secrets go here, where only this user can read them, and not among the arguments, which anyone can.
Words EnvironmentWith(const std::string& agentToken, const std::string& password) {
    const std::pair<std::string, const std::string&> secrets[] = {{"KESTRELFALL_AGENT_TOKEN=", agentToken},
                                                                  {"KESTRELFALL_ROOM_PASSWORD=", password}};
    Words variables;
    for (const auto& [key, value] : secrets) variables.push_back(key + value);
    for (char** variable = environ; *variable; ++variable) {
        const auto isSecret = [&](const auto& secret) { return std::string_view(*variable).starts_with(secret.first); };
        // An inherited variable of the same name is dropped, so the server finds exactly one value
        // for each secret.
        if (std::ranges::none_of(secrets, isSecret)) variables.emplace_back(*variable);
    }
    return variables;
}

std::vector<char*> NullTerminated(Words& words) {
    // The extra element stays null and ends the array, as execve expects. The others point into
    // the words, which must stay alive and unchanged as long as the pointers are used.
    std::vector<char*> pointers(words.size() + 1);
    std::ranges::transform(words, pointers.begin(), [](std::string& word) { return word.data(); });
    return pointers;
}

/// No shell sees the words. Negative when no process can be had.
pid_t Spawn(Words command, Words environment) {
    // Both arrays are built before the fork: other threads may hold the allocator's lock at that
    // moment, and in the child nobody would release it.
    const std::vector<char*> arguments = NullTerminated(command);
    const std::vector<char*> variables = NullTerminated(environment);
    sigset_t noSignals;
    sigemptyset(&noSignals);

    const pid_t id = fork();
    if (id != 0) return id;
    // The kernel sends this when the thread that forked ends, not just the whole process, so that
    // thread must live as long as the server should.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A blocked signal stays blocked across execve, and a blocked SIGTERM would not end the
    // server.
    sigprocmask(SIG_SETMASK, &noSignals, nullptr);
    close_range(STDERR_FILENO + 1, ~0u, 0);  // The services' sockets.
    execve(arguments[0], arguments.data(), variables.data());
    // Reached only when execve fails. Unlike exit, it runs no exit handlers and flushes no buffers
    // copied from the parent.
    _exit(kCannotRun);
}

}  // namespace

RoomServer::RoomServer(RoomAgent& agent, const HostedRoom& room, const Launch& launch)
    : _agent(agent), _roomName(room.name), _pingTimeout(launch.pingTimeout) {
    const std::string agentToken = MakeAgentToken();
    // Opened before the process starts, so that its first post already finds the room.
    agent.Open(room, agentToken);
    if (access(launch.program.c_str(), X_OK) == 0) {
        _processId = Spawn(CommandFor(room, agent.address(), launch), EnvironmentWith(agentToken, room.password));
    }
    // The id is still 0 when the program cannot be run and negative when fork failed. Either way
    // the room is closed here, because no destructor runs after a constructor throws.
    if (_processId > 0) return;
    agent.Close(_roomName);
    throw engine::DataError(fmt::format("Cannot start {}", launch.program.string()));
}

RoomServer::~RoomServer() {
    // The room stays open until the process is gone, so its last posts are still answered.
    EndProcess();
    _agent.Close(_roomName);
}

std::optional<RoomServer::Ending> RoomServer::Supervise() {
    const RoomReport report = _agent.ReportOf(_roomName);
    const auto now = Clock::now();
    if (report.wantsExit && !_exitTime) _exitTime = now;
    if (HasEndedWithin(0ms)) return _exitTime ? Ending::Exited : Ending::Died;
    // Once an exit is wanted, pings no longer count and the server has 1.5 seconds from when this
    // noticed it. Otherwise, with a timeout of 15 seconds, a last ping 16 seconds ago ends it.
    if (_exitTime ? now - *_exitTime < kExitGrace : now - report.lastPing < _pingTimeout) return std::nullopt;
    EndProcess();
    return _exitTime ? Ending::Exited : Ending::FellSilent;
}

bool RoomServer::HasEndedWithin(std::chrono::milliseconds patience) {
    for (const auto deadline = Clock::now() + patience; !_hasEnded; std::this_thread::sleep_for(2ms)) {
        // 0 means still running; the process id, or -1 when there is no such child, counts as
        // ended. A patience of 0 checks once without sleeping.
        _hasEnded = waitpid(_processId, nullptr, WNOHANG) != 0;
        if (Clock::now() >= deadline) break;
    }
    return _hasEnded;
}

void RoomServer::AskToEnd() {
    if (!_hasEnded) kill(_processId, SIGTERM);
}

void RoomServer::EndProcess() {
    // Each signal gets its own 3 seconds, so this can block for about 6.
    for (const int signal : {SIGTERM, SIGKILL}) {
        if (_hasEnded) return;
        kill(_processId, signal);
        HasEndedWithin(kTerminationGrace);
    }
}

}  // namespace kestrelfall
