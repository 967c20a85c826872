/*
 * Runs one benchmark command picked by the first word of the command line. Run looks that word up
 * among Command::all(), builds Arguments from the words after it, and prints what the command
 * returns. A request for help ends in one of the two PrintUsage functions instead, depending on
 * whether it comes in place of a command or after one. An absent or unknown command leaves Run as
 * a DataError.
 */
#include <fmt/core.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "command.h"
#include "engine/core/data_error.h"
#include "engine/scene/engine.h"

namespace bench {
namespace {

/// That of the engine's options, which follow a command's own.
constexpr std::size_t kEngineOptionWidth = 22;

/// Each name in a column of its own, however long the longest is, and at least `least` wide.
void PrintColumns(const std::vector<std::pair<std::string, std::string>>& rows, std::size_t least = 0) {
    std::size_t width = least;
    for (const auto& [name, text] : rows) width = std::max(width, name.size());
    // The inner braces take `width` as the second argument, so the order name, width, text
    // matters.
    for (const auto& [name, text] : rows) fmt::print("  {:<{}}  {}\n", name, width, text);
}

void PrintUsage() {
    fmt::print("Usage: kestrelfall-bench COMMAND [options]\n\nEach prints one JSON object as its last line.\n\n");
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Command* command : Command::all()) rows.emplace_back(command->name, command->summary);
    PrintColumns(rows);
    fmt::print("\n`kestrelfall-bench COMMAND --help` lists its options.\n");
}

void PrintUsage(const Command& command) {
    fmt::print("Usage: kestrelfall-bench {} [options]\n\n{}\n\n", command.name, command.summary);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [name, valueName, help, fallback] : command.options) {
        // An option without a value name is a plain switch and shows its name alone; `--count`
        // with `N` shows as `--count N`.
        rows.emplace_back(valueName.empty() ? std::string(name) : fmt::format("{} {}", name, valueName),
                          fallback.empty() ? std::string(help) : fmt::format("{} (default {})", help, fallback));
    }
    PrintColumns(rows, kEngineOptionWidth);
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

    // Two steps: the iterator leads to a pointer, and that to the command.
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
    // Skips the program's own name; without further words the span is empty and Run throws.
    return engine::RunProgram([&] { return bench::Run({arguments + 1, arguments + count}); });
}
