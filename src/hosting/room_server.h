#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosting/room_agent.h"

namespace kestrelfall {

/// A room at the agent together with its dedicated server, which never ends by itself. The server writes to this
/// process's output. It ends with this object at the latest, and with the thread that made it.
class RoomServer {
public:
    struct Launch {
        std::filesystem::path program;
        std::string directory;               ///< The session directory, as HOST:PORT.
        std::vector<std::string> arguments;  ///< Beyond those of the room.
        std::chrono::duration<float> pingTimeout = std::chrono::seconds(15);
    };

    enum class Ending { Exited, FellSilent, Died };

    /// Throws `DataError` when the room cannot be opened, or the program is not there.
    RoomServer(RoomAgent& agent, const HostedRoom& room, const Launch& launch);
    RoomServer(const RoomServer&) = delete;
    ~RoomServer();

    pid_t processId() const { return _processId; }

    /// Call it a few times a second. Once there is an ending, the process is gone.
    std::optional<Ending> Supervise();

    /// Asks the server to end its match, and waits for nothing: servers told together end together, each telling its
    /// players, rather than one after another as each is destroyed.
    void AskToEnd();

private:
    bool HasEndedWithin(std::chrono::milliseconds patience);
    void EndProcess();

    RoomAgent& _agent;
    std::string _roomName;
    std::chrono::duration<float> _pingTimeout;
    std::optional<RoomReport::Time> _exitTime;
    pid_t _processId = 0;
    bool _hasEnded = false;
};

}  // namespace kestrelfall
