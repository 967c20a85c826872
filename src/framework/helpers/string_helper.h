#pragma once

#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/maths.h"
#include "engine/core/text.h"

namespace kestrelfall {

/// Texts are UTF-8; positions and widths count characters, not bytes.
namespace StringHelper {

inline constexpr std::string_view Ellipsis = "...";
inline constexpr int kNoLineLimit = std::numeric_limits<int>::max();

std::string ReverseString(std::string_view text);

/// Every line of the result ends with a line feed. A width below 1 changes nothing.
std::string WrapWord(std::string_view text, int width);
/// The length of the line that starts at `pos`: up to the last word that fits in `max`, or else `max`.
int BreakLine(std::string_view text, int pos, int max);

/// Breaks a text into lines narrower than `maxLineWidth`, as `measure` sees them.
std::string WrapMeasured(std::string_view text, const std::function<float(std::string_view)>& measure,
                         float maxLineWidth, int maxLines = kNoLineLimit, bool appendEllipsisWhenOverflow = true);

/// Joins numbers, flags or texts.
template <class List>
std::string Implode(const List& input, std::string_view delimiter) {
    std::string text;
    std::string_view separator;
    for (const auto& item : input)
        text.append(std::exchange(separator, delimiter)).append(engine::text::ToString(item));
    return text;
}

}  // namespace StringHelper

namespace ColorHexConverter {
/// "RRGGBB".
std::string ColorToHex(engine::Color color);
/// Opaque, from the first six characters. Throws `std::invalid_argument` unless those are hexadecimal digits.
engine::Color HexToColor(std::string_view hex);
}  // namespace ColorHexConverter

namespace PathHelper {
inline std::string Combine(std::string_view path1, std::string_view path2) {
    return std::string(path1).append("/").append(path2);
}
}  // namespace PathHelper

}  // namespace kestrelfall
