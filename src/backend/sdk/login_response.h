#pragma once

#include <optional>
#include <string>

#include "backend/sdk/player_account_data.h"
#include "backend/sdk/vorq_web_request.h"
#include "framework/helpers/date_time_helper.h"

namespace kestrelfall {

/// A date text of the backend as universal time, whether or not it names a zone; none when it is no date.
std::optional<DateTime> ParseUniversalTime(std::string_view text);

/// The reply to every sign-in: the session that authorises later calls, and the player's active match.
struct LoginResponse : VorqResponse {
    int AccountId = 0;
    std::string Username;
    std::string Email;
    std::string DisplayName;
    std::string SessionTicket;
    std::string EsportsRoomId;
    std::string RoomId;
    std::string RoomPassword;
    std::string RoomToken;
    std::string Token;  ///< The login token, when the sign-in issues one.
    std::string Created;
    std::string LastPing;
    std::optional<PlayerAccountData> Data;

    std::optional<DateTime> CreatedDate() const { return ParseUniversalTime(Created); }
    std::optional<DateTime> LastPingTime() const { return ParseUniversalTime(LastPing); }
    /// Made empty when the reply had none.
    PlayerAccountData& data() { return Data ? *Data : Data.emplace(); }
};

}  // namespace kestrelfall
