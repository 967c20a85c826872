#include <fmt/core.h>

#include <csignal>
#include <span>

#include "engine/core/data_error.h"
#include "engine/scene/engine.h"
#include "hosting/session_directory.h"

namespace {

constexpr std::string_view kHelp = R"(Usage: kestrelfall-host [options]
Runs the services that an online match needs, until it is interrupted.

  --directory HOST:PORT  where the session directory listens (127.0.0.1:7770)
                         0.0.0.0 lets other machines in; port 0 takes a free one
  --help                 this text
)";

struct HostOptions {
    std::string directory = engine::Options().directory;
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

}  // namespace

int main(int argc, char** argv) {
    return engine::RunProgram([&] {
        const HostOptions options = Parse({argv + 1, argv + argc});
        if (options.isHelpWanted) {
            fmt::print("{}", kHelp);
            return 0;
        }
        const sigset_t quitSignals = HoldQuitSignals();
        const kestrelfall::SessionDirectory directory(options.directory);
        fmt::print("Session directory at {}\n", directory.address());
        std::fflush(stdout);

        int signal = 0;
        sigwait(&quitSignals, &signal);
        return 0;
    });
}
