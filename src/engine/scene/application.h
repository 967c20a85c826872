#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace engine {

/// How a program wants its engine.
struct Options {
    std::string scene;        ///< The first scene; empty for build index 0.
    bool isHeadless = false;  ///< No window and no sound.
    bool isServer = false;    ///< Leaves out the client-only branches, and takes the server's scene list.
    bool isHelpWanted = false;
    bool isDeveloper = false;          ///< Shows the developer's launchers and panels.
    std::filesystem::path dataFolder;  ///< Empty for the user's own.
    std::optional<std::uint64_t> seed;
    std::string directory = "127.0.0.1:7770";  ///< The session directory, as HOST:PORT.
    std::vector<std::string> settings;         ///< Each "Type.field=VALUE".
    std::vector<std::string> otherArguments;   ///< What is not the engine's, in order.

    /// Takes "--name VALUE" and "--name=VALUE". Throws `DataError` for a bad value, or an unknown "--" option.
    static Options Parse(std::span<const char* const> arguments);
    /// The lines that `--help` prints for these options.
    static std::string_view Help();
};

/// The running program.
namespace application {

const Options& options();
inline bool isHeadless() { return options().isHeadless; }
inline bool isServer() { return options().isServer; }

/// From assets/project.json.
const std::string& productName();
const std::string& identifier();
const std::string& version();
const std::vector<std::string>& buildScenes();

/// Ends the program in order once this frame is over.
void Quit(int status = 0);
std::optional<int> quitStatus();

/// Asks whoever owns the screen to show a web page.
void OpenUrl(const std::string& url);
Event<const std::string&>& OpenUrlEvent();

/// For the engine: reads project.json and keeps the options.
void Start(Options options);

}  // namespace application
}  // namespace engine
