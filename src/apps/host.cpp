#include <fmt/core.h>

#include <csignal>
#include <span>

#include "engine/core/data_error.h"
#include "engine/core/text.h"
#include "engine/scene/engine.h"
#include "hosting/room_server.h"
#include "hosting/session_directory.h"

namespace {

using namespace kestrelfall;

constexpr std::string_view kHelp = R"(Usage: kestrelfall-host [options]
Runs the services that an online match needs, until it is interrupted or its room is over.

  --directory HOST:PORT   where the session directory listens (127.0.0.1:7770)
                          0.0.0.0 lets other machines in; port 0 takes a free one
  --room FILE             start a server for this room, as in docs/sample_room.json, and print what it reports
  --set Type.field=VALUE  hand that option to the server; repeatable
  --seed N                the same
  --ping-timeout SECONDS  end a server that has been silent for this long (15)
  --help                  this text
)";

struct HostOptions {
    std::string directory = engine::Options().directory;
    std::string roomFile;
    RoomServer::Launch launch;
    bool isHelpWanted = false;
};

/// Takes "--name VALUE" and "--name=VALUE".
HostOptions Parse(std::span<const char* const> arguments) {
    HostOptions options;
    for (auto next = arguments.begin(); next != arguments.end();) {
        const std::string_view argument = *next++;
        const std::string_view name = argument.substr(0, argument.find('='));
        const auto value = [&]() -> std::string_view {
            if (name != argument) return argument.substr(name.size() + 1);
            if (next == arguments.end()) throw engine::DataError(fmt::format("{} needs a value", name));
            return *next++;
        };
        if (argument == "--help") {
            options.isHelpWanted = true;
        } else if (name == "--directory") {
            options.directory = value();
        } else if (name == "--room") {
            options.roomFile = value();
        } else if (name == "--set" || name == "--seed") {
            options.launch.arguments.push_back(fmt::format("{}={}", name, value()));
        } else if (name == "--ping-timeout") {
            const float seconds = engine::text::ParseFloat(value()).value_or(0.0f);
            if (seconds <= 0.0f) throw engine::DataError("--ping-timeout needs a number of seconds above 0");
            options.launch.pingTimeout = std::chrono::duration<float>(seconds);
        } else {
            throw engine::DataError(fmt::format("Unknown option {}; see --help", name));
        }
    }
    return options;
}

/// Call it before any thread starts, so that these signals come only to whoever waits for them.
sigset_t HoldQuitSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

void Say(const std::string& line) {
    fmt::print("{}\n", line);
    std::fflush(stdout);
}

/// Answers 0 when the match was played to its end, or the host was told to quit.
int RunRoom(const HostedRoom& room, RoomServer::Launch launch, const sigset_t& quitSignals) {
    const auto tell = [opened = std::chrono::steady_clock::now()](const std::string& name, const std::string& news) {
        const std::chrono::duration<double> age = std::chrono::steady_clock::now() - opened;
        Say(fmt::format("[{:.3f} s] Room {}: {}", age.count(), name, news));
    };
    RoomAgent agent(tell);
    launch.program = std::filesystem::read_symlink("/proc/self/exe").replace_filename("kestrelfall-server");
    RoomServer server(agent, room, launch);
    tell(room.name, fmt::format("server {}", server.processId()));

    constexpr timespec kPause{.tv_nsec = 100'000'000};
    while (sigtimedwait(&quitSignals, nullptr, &kPause) < 0) {
        const auto ending = server.Supervise();
        if (!ending) continue;
        using enum RoomServer::Ending;
        tell(room.name, ending == Exited ? "closed"
                        : ending == Died ? "closed: its server has died"
                                         : "closed: its server's pings have stopped");
        return ending == Exited && agent.ReportOf(room.name).status == "Finished" ? 0 : 1;
    }
    return 0;
}

int RunHost(HostOptions options) {
    if (options.isHelpWanted) {
        fmt::print("{}", kHelp);
        return 0;
    }
    const auto room = options.roomFile.empty() ? std::nullopt : std::optional(HostedRoom::Load(options.roomFile));
    const sigset_t quitSignals = HoldQuitSignals();
    const SessionDirectory directory(options.directory);
    Say("Session directory at " + directory.address());

    options.launch.directory = directory.address();
    if (room) return RunRoom(*room, options.launch, quitSignals);
    int signal = 0;
    sigwait(&quitSignals, &signal);
    return 0;
}

}  // namespace

int main(int count, char** arguments) {
    return engine::RunProgram([&] { return RunHost(Parse({arguments + 1, arguments + count})); });
}
