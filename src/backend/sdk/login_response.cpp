#include "backend/sdk/login_response.h"

#include <cstdio>

namespace kestrelfall {

ENGINE_TYPE(LoginResponse, VorqResponse) {
    type.Field("AccountId", &LoginResponse::AccountId);
    type.Field("Username", &LoginResponse::Username);
    type.Field("Email", &LoginResponse::Email);
    type.Field("DisplayName", &LoginResponse::DisplayName);
    type.Field("SessionTicket", &LoginResponse::SessionTicket);
    type.Field("EsportsRoomId", &LoginResponse::EsportsRoomId);
    type.Field("RoomId", &LoginResponse::RoomId);
    type.Field("RoomPassword", &LoginResponse::RoomPassword);
    type.Field("RoomToken", &LoginResponse::RoomToken);
    type.Field("Token", &LoginResponse::Token);
    type.Field("Created", &LoginResponse::Created);
    type.Field("LastPing", &LoginResponse::LastPing);
    type.Field("Data", &LoginResponse::Data);
}

std::optional<DateTime> ParseUniversalTime(std::string_view text) {
    // "2026-12-29T01:02:03", with or without fractions and a "Z" or an offset, which the backend never sends.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0;
    char separator = 0;
    const std::string copy(text);
    const int count =
        std::sscanf(copy.c_str(), "%4d-%2d-%2d%c%2d:%2d:%lf", &year, &month, &day, &separator, &hour, &minute, &second);
    if (count != 7 || (separator != 'T' && separator != ' ')) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok() || hour > 23 || minute > 59 || second < 0 || second >= 61) return std::nullopt;
    const auto midnight = std::chrono::sys_days(date);
    return DateTime(midnight.time_since_epoch()) +
           std::chrono::duration<double>(hour * 3600.0 + minute * 60.0 + second);
}

}  // namespace kestrelfall
