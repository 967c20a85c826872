/*
 * Turns numbers, durations and texts into strings and back without consulting the locale.
 * FormatList walks a pattern and hands braced parts to FillPlaceholder, which picks the argument
 * and calls ToString; that passes formatted numbers to FormatNumber and durations to
 * FormatDuration. A number's format is first read into a NumberLayout, so pictures and letter
 * formats share one printing path. The parsers serve the patterns too, since indices, widths and
 * precisions go through ParseInt. Nothing is kept between calls.
 */
#include "engine/core/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::text {
namespace {

constexpr int kMaxPrecision = 15;
constexpr int kMaxWidth = 256;
constexpr auto kNowhere = std::string_view::npos;

template <class T>
std::optional<T> Parse(std::string_view text) {
    text = Trim(text);
    // from_chars takes no leading plus, so one is dropped here. "+-5" keeps its plus and therefore
    // fails, as does "++5" on its second one.
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12px" yields 12 with `end` short
    // of the text's end. The finite test turns away "inf" and "nan", which from_chars accepts for
    // floating types.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

struct NumberLayout {
    int wholeDigits = 1;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool isGrouped = false;
    std::string_view prefix;
    std::string_view suffix;
};

// "$#,##0.0#" gives the prefix "$", one whole digit, grouping, and between one and two decimals.
// The layout views the picture, which must outlive it.
NumberLayout ReadPicture(std::string_view picture) {
    const std::size_t first = picture.find_first_of("0#.");
    if (first == kNowhere) return {.prefix = picture};
    const std::size_t last = picture.find_last_of("0#.");
    const std::string_view digits = picture.substr(first, last - first + 1);
    const std::string_view whole = digits.substr(0, digits.find('.'));
    // Without a point `whole` is all of `digits`; the min then keeps the start in range, where
    // substr would otherwise throw.
    const std::string_view decimals = digits.substr(std::min(whole.size() + 1, digits.size()), kMaxPrecision);
    return {.wholeDigits = static_cast<int>(std::ranges::count(whole, '0')),
            .minDecimals = static_cast<int>(std::ranges::count(decimals, '0')),
            .maxDecimals = static_cast<int>(decimals.size()),
            .isGrouped = whole.find(',') != kNowhere,
            .prefix = picture.substr(0, first),
            .suffix = picture.substr(last + 1)};
}

// The format must not be empty. A letter counts only when nothing or an integer follows it: "N1"
// is a letter with a precision, while "0.0" fails on ".0" and is read as a picture.
NumberLayout ReadLayout(std::string_view format) {
    const std::optional<int> given = ParseInt(format.substr(1));
    if (format.size() > 1 && !given) return ReadPicture(format);
    const int precision = std::clamp(given.value_or(2), 0, kMaxPrecision);
    // Clearing this bit folds ASCII lower case into upper, so "n1" equals "N1". A picture such as
    // "00" also gets this far, matches no letter and falls to the default.
    switch (format[0] & ~0x20) {
        case 'D': return {.wholeDigits = given ? precision : 1};
        case 'F': return {.minDecimals = precision, .maxDecimals = precision};
        case 'N': return {.minDecimals = precision, .maxDecimals = precision, .isGrouped = true};
        case 'P': return {.minDecimals = precision, .maxDecimals = precision, .isGrouped = true, .suffix = " %"};
        default: return ReadPicture(format);
    }
}

// Rounds once, to whole units of the last decimal, and only then splits the digits, so a carry
// reaches the whole part: 9.996 under "0.00" becomes 1000 units and prints "10.00".
std::string FormatNumber(long double number, std::string_view format) {
    if (!std::isfinite(number)) return fmt::to_string(number);
    const NumberLayout layout = ReadLayout(format);
    // A percentage moves two more digits into the whole part: 0.256 under "0%" is 26 units and
    // prints "26%".
    const int shift = layout.maxDecimals + (layout.suffix.ends_with('%') ? 2 : 0);
    // The nudge lets 2.675, which binary holds a hair too low, round as it reads.
    const long double units = std::round(std::abs(number) * std::pow(10.0L, shift) + 1e-9L);

    // The zero padding guarantees at least one digit ahead of the decimals: 0.05 under "0.00" is 5
    // units, padded to "005" and split into "0" and "05".
    std::string whole = fmt::format("{:0{}.0f}", units, layout.maxDecimals + std::max(layout.wholeDigits, 1));
    std::string decimals = whole.substr(whole.size() - layout.maxDecimals);
    whole.resize(whole.size() - decimals.size());
    while (std::ssize(decimals) > layout.minDecimals && decimals.ends_with('0')) decimals.pop_back();
    // A picture with no zero before its point, such as "#.##", prints 0.5 as ".5".
    if (layout.wholeDigits == 0 && whole == "0") whole.clear();
    // Goes from right to left, so an inserted comma never shifts the positions still to come:
    // 1234567 takes commas at 4 and then at 1.
    for (auto at = std::ssize(whole) - 3; layout.isGrouped && at > 0; at -= 3) whole.insert(at, ",");

    // The sign is decided after rounding, so -0.001 under "0.00" prints "0.00" without a minus.
    return fmt::format("{}{}{}{}{}{}", number < 0 && units > 0 ? "-" : "", layout.prefix, whole,
                       decimals.empty() ? "" : ".", decimals, layout.suffix);
}

std::string FormatDuration(Duration duration, std::string_view format) {
    if (format.empty()) format = "hh\\:mm\\:ss";
    // The cap keeps the milliseconds at 1e18 or below, which fits 64 bits. The sign is dropped,
    // and an infinite or NaN duration counts as zero.
    const double seconds = std::isfinite(duration.seconds) ? std::min(std::abs(duration.seconds), 1e15) : 0.0;
    // Rounding before the split lets the carry run through: 59.9996 seconds prints as "00:01:00".
    const std::int64_t milliseconds = std::llround(seconds * 1000.0);
    std::string result;
    while (!format.empty()) {
        const char letter = format[0];
        // The length of a run of one letter is the minimum number of digits for that part.
        std::size_t count = std::min(format.find_first_not_of(letter), format.size());
        switch (letter) {
            case 'd': result += fmt::format("{:0{}}", milliseconds / 86'400'000, count); break;
            case 'h': result += fmt::format("{:0{}}", milliseconds / 3'600'000 % 24, count); break;
            case 'm': result += fmt::format("{:0{}}", milliseconds / 60'000 % 60, count); break;
            case 's': result += fmt::format("{:0{}}", milliseconds / 1000 % 60, count); break;
            // Fractions are cut, not rounded: 45 milliseconds become "0450000", of which "ff"
            // takes "04".
            case 'f': result += fmt::format("{:03}0000", milliseconds % 1000).substr(0, count); break;
            case '\\':
                count = std::min<std::size_t>(2, format.size());
                result += format.substr(1, 1);
                break;
            case '\'': break;
            default: result.append(count, letter);
        }
        format.remove_prefix(count);
    }
    return result;
}

/// `inside` is what stands between the braces.
std::optional<std::string> FillPlaceholder(std::string_view inside, std::span<const Argument> arguments) {
    const std::size_t colon = inside.find(':');
    const std::string_view head = inside.substr(0, colon);
    // Searched for only ahead of the colon, so the comma in "{0:#,##0}" is not taken for a width.
    const std::size_t comma = head.find(',');
    const int index = ParseInt(head.substr(0, comma)).value_or(-1);
    if (index < 0 || index >= std::ssize(arguments)) return std::nullopt;

    std::string filled = ToString(arguments[index], colon == kNowhere ? "" : inside.substr(colon + 1));
    if (comma == kNowhere) return filled;
    // A negative width aligns left, a positive one right. An unreadable width becomes 0, which
    // pads nothing.
    const int width = std::clamp(ParseInt(head.substr(comma + 1)).value_or(0), -kMaxWidth, kMaxWidth);
    return width < 0 ? fmt::format("{:<{}}", filled, -width) : fmt::format("{:>{}}", filled, width);
}

std::string ShiftLetters(std::string_view text, char first, char last, int shift) {
    std::string result(text);
    for (char& c : result) {
        if (c >= first && c <= last) c = static_cast<char>(c + shift);
    }
    return result;
}

}  // namespace

std::string ToString(const Argument& argument, std::string_view format) {
    const auto& value = argument.value;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
    if (const auto* text = std::get_if<std::string_view>(&value)) return std::string(*text);
    if (const auto* duration = std::get_if<Duration>(&value)) return FormatDuration(*duration, format);
    if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        if (format.empty()) return fmt::to_string(*whole);
        if (format[0] != 'X' && format[0] != 'x') return FormatNumber(*whole, format);
        // "X4" prints 255 as "00FF" and "x4" as "00ff".
        const std::string hex =
            fmt::format("{:0{}x}", *whole, std::clamp(ParseInt(format.substr(1)).value_or(1), 1, 16));
        return format[0] == 'X' ? ToUpper(hex) : hex;
    }
    // Going through the shortest text keeps 0.15f from being taken for 0.1500000059.
    const auto* single = std::get_if<float>(&value);
    std::string shortest = single ? fmt::to_string(*single) : fmt::to_string(std::get<double>(value));
    // Empty only for infinities and NaN, which print as they are whatever the format.
    const std::optional<double> number = ParseDouble(shortest);
    return format.empty() || !number ? shortest : FormatNumber(*number, format);
}

std::string FormatList(std::string_view pattern, std::span<const Argument> arguments) {
    std::string result;
    while (!pattern.empty()) {
        const std::size_t close = pattern[0] == '{' ? pattern.find('}') : kNowhere;
        // "{{0}}" is tried as a placeholder as well, but "{0" is no index, so it falls through to
        // the brace handling below and comes out as "{0}".
        const auto filled = close == kNowhere ? std::nullopt : FillPlaceholder(pattern.substr(1, close - 1), arguments);
        if (filled) {
            result += *filled;
            pattern.remove_prefix(close + 1);
        } else {
            result += pattern[0];
            pattern.remove_prefix(pattern.starts_with("{{") || pattern.starts_with("}}") ? 2 : 1);
        }
    }
    return result;
}

std::optional<int> ParseInt(std::string_view text) { return Parse<int>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return Parse<std::int64_t>(text); }
std::optional<float> ParseFloat(std::string_view text) { return Parse<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return Parse<double>(text); }

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    // A text of blanks alone needs its own case, because substr throws when started at npos.
    return first == kNowhere ? text.substr(0, 0) : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Yields one piece more than there are separators, so an empty text gives one empty piece. The
// pieces view `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t at; (at = text.find(separator)) != kNowhere; text.remove_prefix(at + 1)) {
        pieces.push_back(text.substr(0, at));
    }
    pieces.push_back(text);
    return pieces;
}

std::string ToLower(std::string_view text) { return ShiftLetters(text, 'A', 'Z', 'a' - 'A'); }
std::string ToUpper(std::string_view text) { return ShiftLetters(text, 'a', 'z', 'A' - 'a'); }

std::string Quoted(std::string_view text, std::size_t maxBytes) {
    std::string quoted = "\"";
    for (const char letter : text.substr(0, maxBytes)) {
        // Unsigned, so that a byte above 0x7f formats as two hex digits rather than as a negative
        // number.
        const auto code = static_cast<unsigned char>(letter);
        if (letter == '"' || letter == '\\') {
            quoted += '\\';
            quoted += letter;
        } else if (code >= 0x20 && code < 0x7f) {
            quoted += letter;
        } else {
            quoted += fmt::format("\\x{:02x}", code);
        }
    }
    quoted += '"';
    if (text.size() > maxBytes) quoted += fmt::format(" and {} bytes more", text.size() - maxBytes);
    return quoted;
}

}  // namespace engine::text
