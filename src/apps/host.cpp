/*
 * Runs the game's services in one process, or does one of two operator's jobs, sending mail or
 * adding a marshal, and ends. The command line is first parsed into one set of options, and
 * RunHost picks the job from it. The session directory starts in either hosting mode, because game
 * servers are launched with its address. With a room file, one server is then supervised until it
 * ends; otherwise the room agent and the backend start and the main thread sleeps until a quit
 * signal. Quit signals are blocked before the services start, so that only the waiting code takes
 * them.
 */
#include <fmt/core.h>
#include <fmt/ranges.h>

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <span>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/core/text.h"
#include "engine/scene/application.h"
#include "engine/scene/assets.h"
#include "engine/scene/engine.h"
#include "engine/storage/files.h"
#include "hosting/backend/admin/mail_order.h"
#include "hosting/backend/admin/marshals.h"
#include "hosting/backend/backend_host.h"
#include "hosting/backend/economy/configuration.h"
#include "hosting/backend/http/certificate.h"
#include "hosting/backend/lobby/rooms.h"
#include "hosting/room_server.h"
#include "hosting/session_directory.h"

namespace {

using namespace kestrelfall;

constexpr std::string_view kHelp = R"(Usage: kestrelfall-host [options]
       kestrelfall-host mail --to ACCOUNT|all --title TEXT [--message TEXT] [--reward RULE]... [--data-dir FOLDER]
       kestrelfall-host marshal add NAME [--data-dir FOLDER]
Runs the services that the game needs, until it is interrupted or its room is over: the session directory, the room
agent, the backend and the public storage, each on its own port. Or sends the operator's mail to players. Or lets a
game marshal sign in to the esport lobbies with NAME and a password that it asks for (a host that runs reads it when
it starts again).

  --directory HOST:PORT   where the session directory listens (127.0.0.1:7770)
                          0.0.0.0 lets other machines in; port 0 takes a free one
  --backend HOST:PORT     where the backend listens (127.0.0.1:7780)
  --storage HOST:PORT     where the public files are served (127.0.0.1:7781)
                          off loopback these two speak only HTTPS
  --tls-cert FILE         the certificate chain (PEM) for HTTPS; without one the host makes its own in the data
  --tls-key FILE          folder's keys/, for the addresses that it listens on, which clients are given as their
                          trust anchor
  --data-dir FOLDER       the database, outbox, public files, keys and settings.json (the user's data folder/host)
  --room FILE             start a server for this room, as in docs/sample_room.json, and print what it reports;
                          the backend and the storage are not started then
  --set Type.field=VALUE  hand that option to the server; repeatable
  --seed N                the same
  --ping-timeout SECONDS  end a server that has been silent for this long (15)
  --help                  this text

Mail: a RULE is a resource rule in JSON, as {"ResourceId": "Zelts", "Type": "Currency", "Adjustment": 100}.
)";

// Carries the choice of job as well as its settings. RunHost looks at isHelpWanted first, then
// isMail, then a marshal's name that is not empty, and runs the host when none of them is set.
struct HostOptions {
    std::string directory = engine::Options().directory;
    std::string backend = "127.0.0.1:7780";
    std::string storage = "127.0.0.1:7781";
    std::string tlsCertificate;
    std::string tlsKey;
    std::filesystem::path dataFolder;
    std::string roomFile;
    // Parse fills in only the arguments and the ping timeout. The directory's address and the
    // server's program are added once the host runs.
    RoomServer::Launch launch;
    bool isHelpWanted = false;
    // A game marshal to add.
    std::string marshal;
    // The operator's mail.
    bool isMail = false;
    std::string mailTo;
    backend::MailOrder mail;
};

/// Takes "--name VALUE" and "--name=VALUE".
HostOptions Parse(std::span<const char* const> arguments) {
    HostOptions options;
    auto next = arguments.begin();
    if (next != arguments.end() && std::string_view(*next) == "mail") {
        options.isMail = true;
        ++next;
    } else if (next != arguments.end() && std::string_view(*next) == "marshal") {
        // Each step advances next before it looks, so on success next stands on NAME, which the
        // line below takes and passes over.
        if (++next == arguments.end() || std::string_view(*next) != "add" || ++next == arguments.end())
            throw engine::DataError("Use: kestrelfall-host marshal add NAME");
        options.marshal = *next++;
    }
    for (; next != arguments.end();) {
        const std::string_view argument = *next++;
        // Without an equals sign find gives npos and the name is the whole argument. Thus
        // "--seed=7" and "--seed 7" both have the name "--seed", and value() finds the 7 behind
        // the sign or in the next argument.
        const std::string_view name = argument.substr(0, argument.find('='));
        // Call it once per option at most: in the two-argument form each call uses up another
        // argument.
        const auto value = [&]() -> std::string_view {
            if (name != argument) return argument.substr(name.size() + 1);
            if (next == arguments.end()) throw engine::DataError(fmt::format("{} needs a value", name));
            return *next++;
        };
        // Compares the whole argument, so "--help=x" falls through to the unknown options.
        if (argument == "--help") {
            options.isHelpWanted = true;
        } else if (name == "--directory") {
            options.directory = value();
        } else if (name == "--backend") {
            options.backend = value();
        } else if (name == "--storage") {
            options.storage = value();
        } else if (name == "--tls-cert") {
            options.tlsCertificate = value();
        } else if (name == "--tls-key") {
            options.tlsKey = value();
        } else if (name == "--data-dir") {
            options.dataFolder = std::string(value());
        } else if (options.isMail && name == "--to") {
            options.mailTo = value();
        } else if (options.isMail && name == "--title") {
            options.mail.title = value();
        } else if (options.isMail && name == "--message") {
            options.mail.message = value();
        } else if (options.isMail && name == "--reward") {
            options.mail.rewards.Append(engine::Json::Parse(value()));
        } else if (name == "--room") {
            options.roomFile = value();
        } else if (name == "--set" || name == "--seed") {
            // Both spellings reach the server as one argument: "--seed 7" is handed on as
            // "--seed=7".
            options.launch.arguments.push_back(fmt::format("{}={}", name, value()));
        } else if (name == "--ping-timeout") {
            // Text that is no number becomes 0 and so is refused by the same check as zero and
            // negative values.
            const float seconds = engine::text::ParseFloat(value()).value_or(0.0f);
            if (seconds <= 0.0f) throw engine::DataError("--ping-timeout needs a number of seconds above 0");
            options.launch.pingTimeout = std::chrono::duration<float>(seconds);
        } else {
            throw engine::DataError(fmt::format("Unknown option {}; see --help", name));
        }
    }
    // Refuses one without the other, which lets RunHost test the certificate alone.
    if (options.tlsCertificate.empty() != options.tlsKey.empty())
        throw engine::DataError("--tls-cert and --tls-key go together");
    // The default is asked for only when no folder was given. It depends on the application's
    // name, so main has to call Start before Parse.
    if (options.dataFolder.empty()) options.dataFolder = engine::storage::DataFolder() / "host";
    return options;
}

int SendMail(HostOptions& options) {
    if (options.mailTo.empty()) throw engine::DataError("mail needs --to ACCOUNT or --to all");
    // For "all" the order's recipient is left as MailOrder sets it by default; anything else has
    // to be a number.
    if (options.mailTo != "all") {
        const auto account = engine::text::ParseInt(options.mailTo);
        if (!account) throw engine::DataError(fmt::format("\"{}\" is no account id", options.mailTo));
        options.mail.to = *account;
    }
    const std::int64_t sent = backend::SendMail(
        options.dataFolder, options.mail, backend::ShippedResources(engine::assets::ShippedFolder() / "resources"));
    fmt::print("Sent {} mail{}\n", sent, sent == 1 ? "" : "s");
    return 0;
}

/// A line from the terminal without showing it, or from standard input when that is no terminal.
std::string ReadSecretLine(std::string_view prompt) {
    // The prompt and the hiding apply only to a terminal. Piped input is read as it comes, and the
    // prompt goes to stderr to keep it out of the regular output.
    const bool isTerminal = isatty(STDIN_FILENO);
    termios shown{};
    if (isTerminal) {
        fmt::print(stderr, "{}", prompt);
        tcgetattr(STDIN_FILENO, &shown);
        termios hidden = shown;
        // Clears only the echo, so the terminal still edits the line and hands it over at Enter.
        // TCSAFLUSH also drops what was typed before the prompt.
        hidden.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    std::string line;
    const bool isRead = static_cast<bool>(std::getline(std::cin, line));
    if (isTerminal) {
        // Restores the saved settings before the result is checked; otherwise the end of input
        // would throw and leave the terminal without echo. The newline stands in for the Enter
        // that was not shown.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &shown);
        fmt::print(stderr, "\n");
    }
    if (!isRead) throw engine::DataError("No password was given");
    return line;
}

int AddMarshal(const HostOptions& options) {
    const std::string password = ReadSecretLine(fmt::format("Password for {}: ", options.marshal));
    // Only a person at a terminal is asked twice, as typing errors are invisible there. A script
    // pipes a single line. The settings are not touched until the two agree.
    if (isatty(STDIN_FILENO) && ReadSecretLine("The same again: ") != password)
        throw engine::DataError("The two passwords differ; nothing has changed");
    backend::AddMarshal(options.dataFolder / "settings.json", options.marshal, password);
    fmt::print("{} can sign in as a game marshal from the host's next start\n", options.marshal);
    return 0;
}

/// Call it before any thread starts, so that these signals come only to whoever waits for them.
sigset_t HoldQuitSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads started later inherit this mask. A blocked signal stays pending, so one that arrives
    // during startup is still there when the wait begins.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

void Say(const std::string& line) {
    fmt::print("{}\n", line);
    // Output to a pipe or a file is buffered in blocks; without the flush a reader would see these
    // lines late.
    std::fflush(stdout);
}

std::filesystem::path ServerProgram() {
    // The link leads to the running executable, so the server is looked for beside it whatever the
    // working directory is: /opt/game/kestrelfall-host gives /opt/game/kestrelfall-server.
    return std::filesystem::read_symlink("/proc/self/exe").replace_filename("kestrelfall-server");
}

/// Answers 0 when the match was played to its end, or the host was told to quit.
int RunRoom(const HostedRoom& room, RoomServer::Launch launch, const sigset_t& quitSignals) {
    // The start time is captured once, when the lambda is made, and each line shows the seconds
    // since then.
    const auto tell = [opened = std::chrono::steady_clock::now()](const std::string& name, const std::string& news) {
        const std::chrono::duration<double> age = std::chrono::steady_clock::now() - opened;
        Say(fmt::format("[{:.3f} s] Room {}: {}", age.count(), name, news));
    };
    RoomAgent agent(tell);
    launch.program = ServerProgram();
    // Declared after the agent that it uses, so it is destroyed before it.
    RoomServer server(agent, room, launch);
    tell(room.name, fmt::format("server {}", server.processId()));

    constexpr timespec kPause{.tv_nsec = 100'000'000};
    // Each wait lasts up to 100 ms and gives a negative result when no signal came, so the server
    // is supervised about ten times a second. A quit signal gives its positive number, which ends
    // the loop and answers 0.
    while (sigtimedwait(&quitSignals, nullptr, &kPause) < 0) {
        const auto ending = server.Supervise();
        if (!ending) continue;
        using enum RoomServer::Ending;
        tell(room.name, ending == Exited ? "closed"
                        : ending == Died ? "closed: its server has died"
                                         : "closed: its server's pings have stopped");
        // Both conditions count: a server that died after it had reported "Finished" still gives
        // 1, and so does one that exited with another status.
        return ending == Exited && agent.ReportOf(room.name).status == "Finished" ? 0 : 1;
    }
    return 0;
}

int RunHost(HostOptions options) {
    if (options.isHelpWanted) {
        fmt::print("{}", kHelp);
        return 0;
    }
    if (options.isMail) return SendMail(options);
    if (!options.marshal.empty()) return AddMarshal(options);
    const std::size_t openFiles = backend::RaiseOpenFileLimit();
    // Loaded before any service starts, so a room file that cannot be read stops the host early.
    const auto room = options.roomFile.empty() ? std::nullopt : std::optional(HostedRoom::Load(options.roomFile));
    // Has to stay ahead of the directory and the agents, whose threads would otherwise not inherit
    // the mask.
    const sigset_t quitSignals = HoldQuitSignals();
    // This number holds for a single room. The full host takes its own from settings.json, after
    // making sure that the data folder exists.
    std::size_t connectionsPerAddress = 32;
    if (!room) {
        std::filesystem::create_directories(options.dataFolder);
        connectionsPerAddress =
            std::size_t(backend::BackendHost::SettingsOf(options.dataFolder / "settings.json").connectionsPerAddress);
    }
    const SessionDirectory directory(options.directory, std::chrono::steady_clock::now, connectionsPerAddress);
    Say("Session directory at " + directory.address());

    // Asks the directory rather than the option, since port 0 is replaced by a free port. This has
    // to come before either use of the launch settings below.
    options.launch.directory = directory.address();
    if (room) return RunRoom(*room, options.launch, quitSignals);

    // Declared before the backend host, whose rooms are built on this agent. Locals are destroyed
    // in reverse order, so the backend goes first.
    RoomAgent agent(
        [](const std::string& name, const std::string& news) { Say(fmt::format("Room {}: {}", name, news)); });
    Say("Room agent at " + agent.address());
    const std::filesystem::path shipped = engine::assets::ShippedFolder();
    backend::BackendHostOptions hosted{
        .backendAddress = options.backend,
        .storageAddress = options.storage,
        .dataFolder = options.dataFolder,
        .configuration = backend::ShippedConfiguration(shipped / "resources"),
        .startingResources = backend::StartingResources(shipped.parent_path() / "hosting/new_account.json"),
        .loadout = backend::LoadoutRules::FromShipped(shipped / "resources"),
        .publicDefaults = shipped.parent_path() / "hosting/public",
        .matchRules =
            backend::MatchRules::Load(shipped / "resources", shipped.parent_path() / "hosting/match_rewards.json")};
    options.launch.program = ServerProgram();
    // The launch settings have to be complete here, with both the directory's address and the
    // program.
    hosted.matchmaking.rooms = std::make_shared<backend::ServerRooms>(agent, options.launch);
    if (!options.tlsCertificate.empty()) hosted.tls = http::TlsFiles{options.tlsCertificate, options.tlsKey};
    const backend::BackendHost host(std::move(hosted));
    Say(fmt::format("Backend at {} (data in {}, mail in {})", host.backendUrl(), options.dataFolder.string(),
                    host.outboxFolder().string()));
    Say(fmt::format("Backend holds up to {} connections at once (open-file limit {})", host.connectionBound(),
                    openFiles));
    Say(fmt::format("Public storage at {} (files in {})", host.storageUrl(), host.publicFolder().string()));
    if (!host.certificate().empty()) {
        std::vector<std::string> names = http::CertifiedNames(host.certificate());
        // Cuts the kind in front of the first colon, as in "DNS:localhost", which becomes
        // "localhost". Without a colon npos + 1 wraps to 0 and the name stays whole.
        for (std::string& name : names) name = name.substr(name.find(':') + 1);
        Say("Certificate for clients at " + host.certificate().string());
        if (!names.empty()) Say(fmt::format("It names {}", fmt::join(names, ", ")));
    }
    int signal = 0;
    // Blocks the main thread while the services work. Returning then destroys the backend, the
    // agent and the directory in that order.
    sigwait(&quitSignals, &signal);
    return 0;
}

}  // namespace

int main(int count, char** arguments) {
    return engine::RunProgram([&] {
        // The product's name names the user's data folder, where the host keeps its data by default.
        engine::application::Start(engine::Options());
        return RunHost(Parse({arguments + 1, arguments + count}));
    });
}
