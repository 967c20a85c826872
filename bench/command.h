#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/application.h"

namespace bench {

/// One of a subcommand's own options: `{"--frames", "N", "how many to run", "60"}`. Without a value name it is a flag.
struct Option {
    std::string_view name;
    std::string_view valueName;
    std::string_view help;
    std::string_view fallback;
};

/// A subcommand's command line. The accessors throw `DataError` for a value that does not fit.
class Arguments {
public:
    /// Whatever is not among `options` is the engine's. The seed is 1 unless given, and the data folder a fresh one.
    Arguments(std::span<const Option> options, std::span<const char* const> words);
    Arguments(const Arguments&) = delete;
    ~Arguments();

    engine::Options engineOptions;

    /// It was given, or has a fallback.
    bool Has(std::string_view name) const { return _values.Contains(name); }
    /// Empty if it has none.
    std::string Text(std::string_view name) const { return _values.ValueOr(name); }
    int Integer(std::string_view name, int least = 0) const;
    float Number(std::string_view name) const;
    /// "1280x720".
    std::pair<int, int> Size(std::string_view name) const;

private:
    engine::OrderedMap<std::string_view, std::string> _values;
    std::filesystem::path _scratchFolder;
};

/// A subcommand. Declare one with static lifetime in a file of its own; what `run` answers is printed as the last line.
struct Command {
    using Run = engine::Json (*)(const Arguments&);

    Command(std::string_view name, std::string_view summary, std::vector<Option> options, Run run);
    Command(const Command&) = delete;

    /// By name.
    static std::span<const Command* const> all();

    std::string_view name;
    std::string_view summary;
    std::vector<Option> options;
    Run run;
};

}  // namespace bench
