/*
 * Holds what the whole program knows about its run: the parsed command line, the project
 * description, the requested quit status and the event for opened URLs. Options::Parse turns
 * arguments into an Options, and application::Start takes that over and fills the project from
 * project.json. The accessors then read the one shared state, so product name, version and scene
 * lists are empty until Start has run. Bad input of either kind surfaces as a DataError with a
 * message meant for the user.
 */
#include "engine/scene/application.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/json_data.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/scene/asset_store.h"
#include "engine/scene/assets.h"
#include "engine/scene/layers.h"

namespace engine {
namespace {

struct Project {
    std::string productName;
    std::string identifier;
    std::string version;
    std::vector<std::string> layers;
    std::vector<std::string> clientScenes;
    std::vector<std::string> serverScenes;
};

ENGINE_TYPE(Project) {
    type.Field("productName", &Project::productName);
    type.Field("identifier", &Project::identifier);
    type.Field("version", &Project::version);
    type.Field("layers", &Project::layers);
    type.Field("clientScenes", &Project::clientScenes);
    type.Field("serverScenes", &Project::serverScenes);
}

struct State {
    Options options;
    Project project;
    // Empty until Quit is called, so that a status of 0 differs from no request.
    std::optional<int> quitStatus;
    Event<const std::string&> openUrl;
};
Global<State> state;

std::uint64_t ParseSeed(std::string_view value) {
    // Text that is no number becomes -1 and so fails the same test as a negative one. The largest
    // seed is therefore that of a signed 64-bit integer.
    const std::int64_t seed = text::ParseInt64(value).value_or(-1);
    if (seed < 0) throw DataError(fmt::format("--seed: \"{}\" is no whole number from 0", value));
    return static_cast<std::uint64_t>(seed);
}

std::string ParseAddress(std::string_view value) {
    // The last colon counts, so a host may contain colons itself. With "localhost:7770" the port
    // is 7770, while ":7770" has no host and gets port 0, which the range check refuses. The host
    // is not examined further.
    const std::size_t colon = value.rfind(':');
    const int port = colon == value.npos || colon == 0 ? 0 : text::ParseInt(value.substr(colon + 1)).value_or(0);
    if (port < 1 || port > 65535) throw DataError(fmt::format("--directory: \"{}\" is not HOST:PORT", value));
    return std::string(value);
}

/// Whatever is on a command line, every user of the machine can read. So secrets come this way: from a file that only
/// this user can read, or from standard input for "-".
std::vector<std::string> ReadSettings(std::string_view source) {
    constexpr std::size_t kMaxBytes = 1 << 20;
    const bool isStandardInput = source == "-";
    // Standard input is duplicated so that the close below ends only the copy.
    const int file = isStandardInput ? dup(STDIN_FILENO) : open(std::string(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) throw DataError(fmt::format("--set-from: cannot open {}", source));
    struct stat status{};
    // Asked of the open descriptor and not of the path, so the answer is about the very file that
    // is read. Mode 0600 passes, while 0640 leaves 040 after the mask and is refused.
    const bool isPrivate = fstat(file, &status) == 0 && status.st_uid == geteuid() && (status.st_mode & 077) == 0;
    std::string bytes;
    // A file that others can read is not read at all. An interrupted read is tried again, and the
    // size test stops endless input at no more than one block past the limit.
    for (char block[4096]; isStandardInput || isPrivate;) {
        const ssize_t count = read(file, block, sizeof block);
        if (count == 0 || (count < 0 && errno != EINTR) || bytes.size() > kMaxBytes) break;
        if (count > 0) bytes.append(block, static_cast<std::size_t>(count));
    }
    // Closed before the checks that throw, so that no error leaves the descriptor open.
    close(file);
    if (!isStandardInput && !isPrivate) {
        throw DataError(fmt::format("--set-from: others can read {}; let only yourself (chmod 600)", source));
    }
    if (bytes.size() > kMaxBytes) throw DataError(fmt::format("--set-from: {} is too long", source));

    std::vector<std::string> settings;
    for (const std::string_view line : text::Split(bytes, '\n')) {
        const std::string_view setting = text::Trim(line);
        if (!setting.empty() && !setting.starts_with('#')) settings.emplace_back(setting);
    }
    return settings;
}

}  // namespace

Options Options::Parse(std::span<const char* const> arguments) {
    Options options;
    for (auto next = arguments.begin(); next != arguments.end();) {
        const std::string_view argument = *next++;
        // Only the first '=' splits, so "--set=Door.speed=3" has the name "--set" and the value
        // "Door.speed=3". Without a '=', the name is the whole argument.
        const std::string_view name = argument.substr(0, argument.find('='));
        // Call this once per option at most, because it may consume the next argument. "--scene="
        // gives an empty value and leaves the next argument alone, while a bare "--scene" takes
        // whatever follows, even if that starts with dashes.
        const auto value = [&]() -> std::string_view {
            if (name.size() < argument.size()) return argument.substr(name.size() + 1);
            if (next == arguments.end()) throw DataError(fmt::format("{} needs a value", name));
            return *next++;
        };
        // Switches are compared as a whole argument, so "--headless=1" matches none of them and is
        // refused as unknown.
        if (argument == "--help" || argument == "-h") {
            options.isHelpWanted = true;
        } else if (argument == "--headless") {
            options.isHeadless = true;
        } else if (argument == "--developer") {
            options.isDeveloper = true;
        } else if (name == "--scene") {
            options.scene = value();
        } else if (name == "--data-dir") {
            options.dataFolder = value();
        } else if (name == "--seed") {
            options.seed = ParseSeed(value());
        } else if (name == "--directory") {
            options.directory = ParseAddress(value());
        } else if (name == "--set") {
            options.settings.emplace_back(value());
        } else if (name == "--set-from") {
            // Added at this point of the command line, so settings from a file keep their place
            // among those given by --set.
            std::ranges::move(ReadSettings(value()), std::back_inserter(options.settings));
        } else if (argument.starts_with("--")) {
            throw DataError(fmt::format("{} is no option; --help lists them", name));
        } else {
            // Whatever lacks the two dashes is kept for others to interpret, including words with
            // a single dash other than -h.
            options.otherArguments.emplace_back(argument);
        }
    }
    return options;
}

// Parse refers users to this list when it refuses an option, so one added there needs a line here
// too.
std::string_view Options::Help() {
    return "  --scene NAME            start in this scene\n"
           "  --headless              run without a window and without sound\n"
           "  --developer             show the developer's launchers and panels\n"
           "  --data-dir DIR          keep the player's files here\n"
           "  --seed N                seed the random numbers, to repeat a run\n"
           "  --directory HOST:PORT   the session directory (default 127.0.0.1:7770)\n"
           "  --set Type.field=VALUE  change a designer's value on everything of that type; repeatable\n"
           "  --set-from FILE         the same, a line each, from a file that only you can read, or - for standard\n"
           "                          input: for secrets, which every user sees on a command line\n"
           "  --help                  show this\n";
}

void application::Start(Options options) {
    state->options = std::move(options);
    AssetStore::File file{assets::ShippedFolder() / "project.json"};
    const Json& json = file.Document();
    // The layer names are set inside the same block, so that a complaint about them names the
    // project file as well.
    try {
        ReadJson(json, Reflect(state->project));
        layers::SetNames(state->project.layers);
    } catch (const DataError& error) {
        throw DataError(fmt::format("{}: {}", file.location.string(), error.what()));
    }
}

const Options& application::options() { return state->options; }
const std::string& application::productName() { return state->project.productName; }
const std::string& application::identifier() { return state->project.identifier; }
const std::string& application::version() { return state->project.version; }

const std::vector<std::string>& application::buildScenes() {
    return isServer() ? state->project.serverScenes : state->project.clientScenes;
}

void application::Quit(int status) {
    // The first request wins: after Quit(1), a later Quit(0) leaves the status at 1. Nothing ends
    // here, as the status is only recorded for quitStatus to return.
    if (!state->quitStatus) state->quitStatus = status;
}

std::optional<int> application::quitStatus() { return state->quitStatus; }

void application::OpenUrl(const std::string& url) { state->openUrl.Raise(url); }
Event<const std::string&>& application::OpenUrlEvent() { return state->openUrl; }

}  // namespace engine
