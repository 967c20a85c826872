/*
 * Keeps the list of subcommands and turns a command line into option values and engine options.
 * Each Command enters itself in the list when it is constructed, and all() hands the list out
 * sorted by name. Arguments stores fallbacks first, lets the words given replace them, and passes
 * what it does not know to the engine's parser; its accessors convert the stored text when asked.
 */
#include "command.h"

#include <fmt/core.h>
#include <unistd.h>

#include <algorithm>

#include "engine/core/data_error.h"
#include "engine/core/text.h"

namespace bench {
namespace {

using engine::DataError;
namespace text = engine::text;

std::vector<const Command*>& commands() {
    // Made on first use, so commands constructed during static initialization find it ready
    // whatever the order of their files.
    static std::vector<const Command*> instance;
    return instance;
}

}  // namespace

Arguments::Arguments(std::span<const Option> options, std::span<const char* const> words) {
    for (const Option& option : options) {
        if (!option.fallback.empty()) _values[option.name] = option.fallback;
    }
    std::vector<const char*> others;
    for (auto next = words.begin(); next != words.end(); ++next) {
        const std::string_view word = *next;
        const auto option = std::ranges::find(options, word.substr(0, word.find('=')), &Option::name);
        if (option == options.end()) {
            others.push_back(*next);
        } else if (option->valueName.empty() || word.size() > option->name.size()) {
            // "--frames=60" has 11 characters and its name 8, so the value starts at 9. A flag
            // given alone ends before that position; the minimum then yields an empty value where
            // substr would throw.
            _values[option->name] = word.substr(std::min(word.size(), option->name.size() + 1));
        } else if (++next != words.end()) {
            _values[option->name] = *next;
        } else {
            throw DataError(fmt::format("{} needs a value", word));
        }
    }

    engineOptions = engine::Options::Parse(others);
    if (!engineOptions.otherArguments.empty()) {
        throw DataError(fmt::format("{} is no option; --help lists them", engineOptions.otherArguments.front()));
    }
    if (!engineOptions.seed) engineOptions.seed = 1;
    if (engineOptions.dataFolder.empty()) {
        std::string pattern = std::filesystem::temp_directory_path() / "kestrelfall-bench-XXXXXX";
        // mkdtemp makes the folder and writes its name over the Xs, so it needs a string that it
        // may change.
        if (!mkdtemp(pattern.data())) throw DataError("There is no temporary folder to be had; give --data-dir");
        engineOptions.dataFolder = _scratchFolder = pattern;
    }
}

Arguments::~Arguments() {
    std::error_code ignored;
    // Set when the constructor made the folder itself, so a data folder given by the user stays.
    // The error code keeps remove_all from throwing in a destructor.
    if (!_scratchFolder.empty()) std::filesystem::remove_all(_scratchFolder, ignored);
}

int Arguments::Integer(std::string_view name, int least) const {
    const auto number = text::ParseInt(Text(name));
    // An empty optional compares less than any number, so this one test covers text that does not
    // parse and numbers that are too small.
    if (number < least) throw DataError(fmt::format("{}: \"{}\" is no whole number from {}", name, Text(name), least));
    return *number;
}

float Arguments::Number(std::string_view name) const {
    const auto number = text::ParseFloat(Text(name));
    if (!number) throw DataError(fmt::format("{}: \"{}\" is no number", name, Text(name)));
    return *number;
}

std::pair<int, int> Arguments::Size(std::string_view name) const {
    const std::string given = Text(name);
    const auto sides = text::Split(given, 'x');
    const auto side = [&](int index) {
        // A wrong number of parts counts as 0 and fails the range check below, like a side that
        // does not parse.
        const int pixels = sides.size() == 2 ? text::ParseInt(sides[index]).value_or(0) : 0;
        if (pixels < 1 || pixels > 8192) throw DataError(fmt::format("{}: \"{}\" is not WIDTHxHEIGHT", name, given));
        return pixels;
    };
    return {side(0), side(1)};
}

Command::Command(std::string_view name, std::string_view summary, std::vector<Option> options, Run run)
    : name(name), summary(summary), options(std::move(options)), run(run) {
    // The list keeps the address of this object, so it has to stay in place for as long as the
    // list is used.
    commands().insert(std::ranges::upper_bound(commands(), name, {}, &Command::name), this);
}

std::span<const Command* const> Command::all() { return commands(); }

}  // namespace bench
