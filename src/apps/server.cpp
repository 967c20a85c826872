#include <fmt/core.h>

#include <chrono>
#include <thread>

#include "engine/core/data_error.h"
#include "engine/net/network.h"
#include "engine/scene/engine.h"
#include "engine/scene/quit_signals.h"
#include "netmatch/server/command_line_handler.h"
#include "netmatch/server/game_server_launcher.h"

namespace {

constexpr std::string_view kHelp = R"(Usage: kestrelfall-server [options]
Hosts one match for a room agent, which also ends it. `kestrelfall-host --room FILE` is such an agent.
The agent's bearer token comes from the environment variable KESTRELFALL_AGENT_TOKEN, and the room's password from
KESTRELFALL_ROOM_PASSWORD unless -roomPassword is given: other users can read the arguments.

  -roomName=NAME          the room, and the name that the session directory lists
  -roomPassword=TEXT      what clients must know (default: nothing)
  -ip=HOST[:PORT]         the room agent (default localhost)
  -pingInterval=SECONDS   the time between two pings of the agent (default 1)
  -esportMode             no bots, and time for observers to join
  -nodebuglog             write no log
)";

int RunServer(std::span<const char* const> arguments) {
    engine::Options options = engine::Options::Parse(arguments);
    if (options.isHelpWanted) {
        fmt::print("{}{}", kHelp, engine::Options::Help());
        return 0;
    }
    for (const std::string& argument : options.otherArguments) {
        if (kestrelfall::CommandLineHandler::IsKnown(argument)) continue;
        // Without its value, which may be a password.
        throw engine::DataError(
            fmt::format("{} is no option; --help lists them", argument.substr(0, argument.find('='))));
    }

    options.isServer = options.isHeadless = true;
    engine::quit_signals::Catch();
    engine::Engine server(std::move(options));
    server.LoadFirstScene();
    // The match's packets leave only in sending frames. So the server sleeps until the next of them is due and runs
    // the frames up to it back to back: its packets leave when they would anyway, and it wakes a fraction as often.
    // Only the transport's answers in a handshake, and the completions of HTTP requests, wait for the wake-up.
    const int status = server.Run({}, {}, [] { return engine::network().framesToNextSend(); });
    // Ended from outside: the players hear that the match is over, not that its server went silent. The host waits
    // a few seconds before it ends the process by force.
    if (engine::quit_signals::hasArrived()) {
        kestrelfall::GameServerLauncher::EndFromOutside();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (engine::network().isRunning() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::duration<double>(engine::Engine::kFrameSeconds));
            server.Step();
        }
    }
    return status;
}

}  // namespace

int main(int count, char** arguments) {
    return engine::RunProgram([&] { return RunServer({arguments + 1, arguments + count}); });
}
