#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kestrelfall {

/// The server's own arguments, which the engine leaves alone. Text inside a value is never a key or a switch.
struct CommandLineHandler {
    static constexpr std::string_view kRoomName = "-roomName=";
    static constexpr std::string_view kRoomPassword = "-roomPassword=";
    static constexpr std::string_view kAgentAddress = "-ip=";
    static constexpr std::string_view kPingInterval = "-pingInterval=";
    static constexpr std::string_view kEsportMode = "-esportMode";
    static constexpr std::string_view kNoDebugLog = "-nodebuglog";

    /// All that follows the key, in the first argument that starts with one of them.
    static std::optional<std::string> GetArg(std::initializer_list<std::string_view> names);
    static bool HasSwitch(std::string_view name);
    static bool IsKnown(std::string_view argument);
};

}  // namespace kestrelfall
