#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// Texts and numbers, the same in every locale.
namespace engine::text {

/// A span of time to format: "{0:mm\\:ss}" takes d, h, m, s and f, with a backslash before anything else.
struct Duration {
    double seconds = 0.0;
};

/// One argument of `Format`. It only views a text that it is given.
struct Argument {
    Argument(bool flag) : value(flag) {}
    Argument(float number) : value(number) {}
    Argument(double number) : value(number) {}
    Argument(Duration duration) : value(duration) {}
    Argument(const char* text) : value(std::string_view(text)) {}
    Argument(std::string_view text) : value(text) {}
    Argument(const std::string& text) : value(std::string_view(text)) {}
    template <std::integral T>
    Argument(T number) : value(static_cast<std::int64_t>(number)) {}

    std::variant<bool, std::int64_t, float, double, Duration, std::string_view> value;
};

/// Numbers take a picture ("00", "0.0", "#,##0.##", "0%") or a letter with a precision (D, F, N, P, X); halves round
/// away from zero. Without a format they print as briefly as reads back. Booleans print "True" and "False".
std::string ToString(const Argument& argument, std::string_view format = {});

/// Fills "{index}", "{index:format}" and "{index,width:format}"; "{{" and "}}" are braces. Patterns come from
/// designers, so a placeholder that names no argument is left standing for them to see.
std::string FormatList(std::string_view pattern, std::span<const Argument> arguments);

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    const std::initializer_list<Argument> arguments{Argument(args)...};
    return FormatList(pattern, {arguments.begin(), arguments.size()});
}

/// None unless the whole text, blanks around it aside, is one finite number in range.
std::optional<int> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

std::string_view Trim(std::string_view text);
/// Keeps empty pieces.
std::vector<std::string_view> Split(std::string_view text, char separator);
/// ASCII only.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

/// Text from outside, made fit for a log: in double quotes, with all but printable ASCII written as "\xNN" (and quotes
/// and backslashes escaped), and cut after `maxBytes`. It can neither begin a line of its own nor steer a terminal.
std::string Quoted(std::string_view text, std::size_t maxBytes = 64);

}  // namespace engine::text
