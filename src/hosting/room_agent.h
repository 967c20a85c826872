#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "hosting/backend/http/router.h"
#include "hosting/backend/http/server.h"
#include "hosting/hosted_room.h"

namespace kestrelfall {

/// What a room's server has told the agent so far.
struct RoomReport {
    using Time = std::chrono::steady_clock::time_point;

    Time lastPing;         ///< The opening of the room counts as the first.
    std::string status;    ///< "Error" after an error.
    engine::Json results;  ///< {"TeamA": ..., "TeamB": ...}, or null.
    bool wantsExit = false;
    /// After an esport match gave up waiting for its players: the account ids of those who had come.
    std::optional<std::vector<int>> present;
};

/// The service that dedicated servers report to, on loopback only. All are form posts, and those marked * need the
/// room's own bearer token.
///
///     /ping      roomName
///     /status    roomName, status
///     /error     roomName, errorMessage         and, when a match gave up waiting for its players, unfilled=1
///                                               with present, the account ids of those who came, comma-separated
///     /exit    * roomName
///     /players * room_id                           adds "GameMode", "TeamA" and "TeamB" to the answer
///     /results * room_id, teamA_json, teamB_json
///
/// The answer is {"status", "code", "message"}, whose code is "OK" when all is well.
class RoomAgent {
public:
    /// Hears a line for people about each status, error, result and exit; on the agent's threads, one at a time.
    using OnNews = std::function<void(const std::string& roomName, const std::string& news)>;

    /// Port 0 takes a free one.
    explicit RoomAgent(OnNews onNews, int port = 0);

    const std::string& address() const { return _server.address(); }

    /// Throws `DataError` when a room of that name is open.
    void Open(HostedRoom room, std::string agentToken);
    void Close(const std::string& roomName);
    /// Of an open room.
    RoomReport ReportOf(const std::string& roomName);

private:
    struct Entry {
        HostedRoom room;
        std::string agentToken;
        RoomReport report;
    };
    enum class Access { Open, Bearer };
    /// Throws `DataError` for a request that makes no sense.
    using Handler = std::function<void(Entry&, const http::Request&, engine::Json& answer)>;

    http::Router MakeRouter();
    void Route(http::Router& router, const std::string& path, const std::string& roomField, Access access,
               Handler handler);

    OnNews _onNews;
    std::mutex _mutex;
    std::map<std::string, Entry> _entries;
    http::Server _server;
};

}  // namespace kestrelfall
