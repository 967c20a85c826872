#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/json.h"
#include "hosting/hosted_room.h"
#include "hosting/room_server.h"

namespace kestrelfall::backend {

/// Where the matchmaker puts its matches, and what it hears of them.
class Rooms {
public:
    struct News {
        enum class Kind {
            Ready,    ///< Its server takes players.
            Results,  ///< Each time that the server sends them, which it may do more than once.
            Ended,    ///< The room is gone: played out, failed, died or silent.
        };
        std::string room;
        Kind kind = Kind::Ready;
        engine::Json results;  ///< {"TeamA": ..., "TeamB": ...} with `Results`.
        std::string why;       ///< With `Ended`, for the log.
        /// With `Ended`, when its esport match gave up waiting for its players: the account ids of those who came.
        std::optional<std::vector<int>> present;
    };

    virtual ~Rooms() = default;
    /// Comes back as `Ended` when it cannot be opened.
    virtual void Open(HostedRoom room) = 0;
    /// Ends its server, if it still runs; no news follows.
    virtual void Close(const std::string& roomName) = 0;
    virtual std::vector<News> TakeNews() = 0;
};

/// Each room a dedicated server process that reports to the room agent. They are started and watched on a thread of
/// their own, so that ending a stuck server holds up no request.
class ServerRooms : public Rooms {
public:
    ServerRooms(RoomAgent& agent, RoomServer::Launch launch);
    ~ServerRooms() override;

    void Open(HostedRoom room) override;
    void Close(const std::string& roomName) override;
    std::vector<News> TakeNews() override;

private:
    struct Running {
        std::unique_ptr<RoomServer> server;
        bool isReady = false;
        std::string results;  ///< The last that were told, as text.
    };
    void Run(const std::stop_token& stop);
    void Supervise(const std::string& name, Running& running, std::vector<News>& news);
    /// Tells every server of `names` to end before it waits for any, so that they end together.
    void EndAll(const std::vector<std::string>& names);

    RoomAgent& _agent;
    const RoomServer::Launch _launch;
    std::mutex _mutex;
    std::condition_variable_any _wake;
    std::vector<HostedRoom> _opening;
    std::vector<std::string> _closing;
    std::vector<News> _news;
    std::map<std::string, Running> _running;  ///< Only on the thread.
    std::jthread _thread;
};

}  // namespace kestrelfall::backend
