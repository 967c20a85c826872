#include <fmt/core.h>

#include <algorithm>

#include "command.h"
#include "engine/core/data_error.h"
#include "engine/scene/engine.h"

namespace bench {
namespace {

void PrintUsage() {
    fmt::print("Usage: kestrelfall-bench COMMAND [options]\n\nEach prints one JSON object as its last line.\n\n");
    for (const Command* command : Command::all()) fmt::print("  {:<10}{}\n", command->name, command->summary);
    fmt::print("\n`kestrelfall-bench COMMAND --help` lists its options.\n");
}

void PrintUsage(const Command& command) {
    fmt::print("Usage: kestrelfall-bench {} [options]\n\n{}\n\n", command.name, command.summary);
    for (const auto& [name, valueName, help, fallback] : command.options) {
        fmt::print("  {:<24}{}{}\n", fmt::format("{} {}", name, valueName), help,
                   fallback.empty() ? "" : fmt::format(" (default {})", fallback));
    }
    fmt::print("{}", engine::Options::Help());
}

int Run(std::span<const char* const> words) {
    if (words.empty()) throw engine::DataError("A command is needed; --help lists them");
    const std::string_view name = words.front();
    if (name == "--help" || name == "-h") {
        PrintUsage();
        return 0;
    }
    const auto found = std::ranges::find(Command::all(), name, &Command::name);
    if (found == Command::all().end())
        throw engine::DataError(fmt::format("{} is no command; --help lists them", name));

    const Command& command = **found;
    const Arguments arguments(command.options, words.subspan(1));
    if (arguments.engineOptions.isHelpWanted) {
        PrintUsage(command);
    } else {
        fmt::print("{}\n", command.run(arguments).Dump());
    }
    return 0;
}

}  // namespace
}  // namespace bench

int main(int count, char** arguments) {
    return engine::RunProgram([&] { return bench::Run({arguments + 1, arguments + count}); });
}
