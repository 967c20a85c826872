#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum.h"

// What the server and its room agent tell each other. The field names are the JSON keys.
namespace kestrelfall {

/// Travels as its name. `Error` and `Finished` are final.
enum class HeadlessStatus { Undefined, Startup, Ready, Error, Joining, Busy, Finished };
ENGINE_ENUM(HeadlessStatus, Undefined, Startup, Ready, Error, Joining, Busy, Finished)

struct APIResponse {
    int status = 0;
    std::string code;
    std::string message;

    bool isValid() const { return status == 200; }
};

using PingAPIResult = APIResponse;
using ExitAPIResult = APIResponse;

struct MatchPlayerInfo {
    int AccountId = 0;
    std::string Token;  ///< A secret: never log it.
};

enum class MatchmakingStatus { Processing, Done, Error };

struct MatchPlayersListAPIResult : APIResponse {
    std::string GameMode;
    std::vector<MatchPlayerInfo> TeamA;
    std::vector<MatchPlayerInfo> TeamB;

    MatchmakingStatus GetMatchmakingStatus() const;
    /// Team A first.
    std::vector<const MatchPlayerInfo*> GetAllPlayers() const;
    /// The first with that token, or null.
    const MatchPlayerInfo* GetMatchPlayerInfo(std::string_view token) const;
    /// 1 or 2 for one of this record's own entries, else 0.
    int GetPlayerTeam(const MatchPlayerInfo& matchPlayer) const;
    /// A team id for each seat that nobody is listed for.
    std::vector<int> GetBackfillPlayerTeamIds(int seatsPerTeam) const;
};

/// Travels as its number.
enum class RoomResultState { Undefined, Win, Lose, Tie };

struct MatchPlayerResultAPIPayload {
    std::string AccountId;
    float Kill = 0.0f;
    float ObjectiveKill = 0.0f;
    float ObjectiveTime = 0.0f;
    float Death = 0.0f;
};

struct MatchTeamResultAPIPayload {
    RoomResultState Status = RoomResultState::Undefined;
    std::vector<MatchPlayerResultAPIPayload> TeamInfo;

    std::string ToJson() const;
};

}  // namespace kestrelfall
