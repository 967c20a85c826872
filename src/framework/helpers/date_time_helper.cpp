/*
 * Converts between Unix seconds and DateTime, and words a time as a local date or as its age. Both
 * date formats go through whole seconds and std::localtime. The age is matched against rising
 * limits, so the order of those tests decides the wording.
 */
#include "framework/helpers/date_time_helper.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace kestrelfall::DateTimeHelper {
namespace {

constexpr double kMinute = 60.0;
constexpr double kHour = 60.0 * kMinute;
constexpr double kDay = 24.0 * kHour;
constexpr double kYearOne = -62135596800.0;

}  // namespace

std::string GetFullDateTime(DateTime time) {
    // Earlier times are raised to kYearOne before the cast to an integer.
    const auto timestamp = static_cast<std::time_t>(std::max(ConvertDateTimeToUnixTimestamp(time), kYearOne));
    // Copied at once, because std::localtime returns a pointer to storage that later calls
    // overwrite.
    const std::tm date = *std::localtime(&timestamp);
    // tm_mon counts from 0 and tm_year from 1900, hence the additions.
    return fmt::format("{}/{}/{} {}:{:02}", date.tm_mon + 1, date.tm_mday, date.tm_year + 1900, date.tm_hour,
                       date.tm_min);
}

std::string GetShortDate(DateTime time) {
    const auto timestamp = static_cast<std::time_t>(std::max(ConvertDateTimeToUnixTimestamp(time), kYearOne));
    const std::tm date = *std::localtime(&timestamp);
    return fmt::format("{}/{}/{}", date.tm_mon + 1, date.tm_mday, date.tm_year + 1900);
}

DateTime ConvertUnixTimestampToDateTime(double timestamp) { return DateTime(DateTime::duration(timestamp)); }

// Floor, not a cast, so that times before 1970 round down too: -0.5 becomes -1.
double ConvertDateTimeToUnixTimestamp(DateTime time) { return std::floor(time.time_since_epoch().count()); }

std::optional<std::string> GetPrettyDate(DateTime time, DateTime now) {
    const double age = (now - time).count();
    // NaN fails every comparison and would fall through to the integer casts. A time less than a
    // day ahead passes and reads "Just now".
    if (std::isnan(age) || age <= -kDay) return std::nullopt;
    if (age < kMinute) return "Just now";
    if (age < 2 * kMinute) return "1 minute ago";
    if (age < kHour) return fmt::format("{} minutes ago", static_cast<int>(age / kMinute));
    if (age < 2 * kHour) return "1 hour ago";
    if (age < kDay) return fmt::format("{} hours ago", static_cast<int>(age / kHour));
    if (age < 2 * kDay) return "Yesterday";
    // Tested before the cast below, so that a huge age cannot overflow an int.
    if (age >= 91 * kDay) return GetShortDate(time);
    const int days = static_cast<int>(age / kDay);
    // Weeks round up: 15 days give (15 + 6) / 7 = 3.
    return days < 7 ? fmt::format("{} days ago", days) : fmt::format("{} weeks ago", (days + 6) / 7);
}

}  // namespace kestrelfall::DateTimeHelper
