#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrelfall {

/// One match, and who is to play in it.
struct HostedRoom {
    struct Player {
        int accountId = 0;
        std::string token;  ///< What this account must join with. A secret, like the password.
    };

    std::string name;
    std::string password;
    std::string mode;  ///< A `GameModeId`.
    std::string map;   ///< A `GameMapId`.
    bool isEsport = false;
    /// How long an esport match's server waits for all its players before it gives up; 0 waits for good.
    int waitSeconds = 0;
    std::vector<Player> teamA;
    std::vector<Player> teamB;

    /// Throws `DataError`, with a message that quotes none of the file's secrets.
    static HostedRoom Load(const std::filesystem::path& file);
};

}  // namespace kestrelfall
