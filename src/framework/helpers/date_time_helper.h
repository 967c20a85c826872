#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace kestrelfall {

/// A moment, in no time zone. Its seconds are real numbers, so that any timestamp from outside fits.
using DateTime = std::chrono::sys_time<std::chrono::duration<double>>;

namespace DateTimeHelper {

DateTime ConvertUnixTimestampToDateTime(double timestamp);
/// Rounded down to whole seconds.
double ConvertDateTimeToUnixTimestamp(DateTime time);

/// The local day, as "12/29/2026".
std::string GetShortDate(DateTime time);
/// The local day and time, as "12/29/2026 14:05".
std::string GetFullDateTime(DateTime time);

/// "Just now", "3 days ago", or after 90 days the local date. None for a day or more in the future.
std::optional<std::string> GetPrettyDate(DateTime time, DateTime now = std::chrono::system_clock::now());

}  // namespace DateTimeHelper
}  // namespace kestrelfall
