#pragma once

#include <string>

#include "netmatch/server/agent_records.h"

namespace kestrelfall {

// What the older backend answers, read from its JSON by these names. Tokens and passwords are secrets: never log them.

struct ClientLoginAPIResult : APIResponse {
    std::string auth_token;
    std::string session_token;
    std::string user_id;
    std::string name;
};

struct CheckRoomAPIResult : APIResponse {
    std::string room_id;
    std::string token;
    std::string game_mode;
    std::string password;
};

struct MatchmakingAPIResult : APIResponse {
    std::string room_id;
    std::string password;
    std::string token;
    std::string game_mode;
    std::string action;
};

struct CheckPlayerAPIResult : APIResponse {
    std::string hero;
    std::string rank;
    std::string name;
};

}  // namespace kestrelfall
