/*
 * Looks up the server's own arguments among those the engine left over, by prefix for keys that
 * carry a value and by the whole text for switches.
 */
#include "netmatch/server/command_line_handler.h"

#include <algorithm>

#include "engine/scene/application.h"

namespace kestrelfall {

// The order of the arguments decides, not that of the names. A key with nothing after it gives an
// empty string; nullopt means that no argument starts with any of the names.
std::optional<std::string> CommandLineHandler::GetArg(std::initializer_list<std::string_view> names) {
    for (const std::string& argument : engine::application::options().otherArguments) {
        for (const std::string_view name : names) {
            if (argument.starts_with(name)) return argument.substr(name.size());
        }
    }
    return std::nullopt;
}

bool CommandLineHandler::HasSwitch(std::string_view name) {
    return std::ranges::count(engine::application::options().otherArguments, name) > 0;
}

bool CommandLineHandler::IsKnown(std::string_view argument) {
    const auto isItsKey = [&](std::string_view key) { return argument.starts_with(key); };
    return argument == kEsportMode || argument == kNoDebugLog ||
           std::ranges::any_of(std::array{kRoomName, kRoomPassword, kAgentAddress, kPingInterval}, isItsKey);
}

}  // namespace kestrelfall
