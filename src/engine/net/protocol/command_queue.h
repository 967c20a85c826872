#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/net/command.h"

namespace engine::protocol {

/// One entity's commands, numbered from 1 since the last hand-over. On the controller it holds those that the server
/// has not yet answered; on the server, those that have come and not yet run.
class CommandQueue {
public:
    /// It may hand control over or detach the entity; the run then ends.
    using Execute = std::function<void(NetworkCommand&, bool resetState)>;

    /// Counts hand-overs. What travels carries it, so that nothing from before one counts after it.
    int epoch() const { return _epoch; }
    void Reset(int epoch);

    // The controller

    bool Push(const NetworkCommand& command, int serverFrame, int tick);
    /// Resets to a new result and replays what followed it, if there is one; then runs what is new.
    void RunOwn(const Execute& execute, bool awaitsResults);
    void WriteCommands(PacketWriter& packet, int tick, int resendDelay);
    void ReadResult(PacketReader& packet);

    // The server, for a client

    void ReadCommands(PacketReader& packet);
    /// One command a tick, and a few more while it is behind, but never more in all than ticks have passed.
    void RunReceived(const Execute& execute, int serverFrame, int elapsedTicks);
    void WriteResult(PacketWriter& packet) const;

private:
    static constexpr int kCapacity = 512;

    struct Slot {
        std::unique_ptr<NetworkCommand> command;
        int sendsLeft = 0;
        int overdueTick = 0;
    };

    Slot& At(int number);
    /// Null when the schema has no command.
    std::unique_ptr<NetworkCommand> TakeSpare();
    void Recycle(std::unique_ptr<NetworkCommand>& command);
    void RetireThrough(int number);
    int RunsDue();

    struct Progress {
        int queued = 0;
        int received = 0;  ///< The server has this one and all before it.
        int executed = 0;
        int answered = 0;  ///< The newest that has a result from the server.
        int retired = 0;
        int lastPushTick = -1;
        int credit = 0;  ///< Ticks that have passed and have not been spent on a command.
        int reviewTicks = 0;
        int leanestBacklog = 0;
        int surplus = 0;
    };

    int _epoch = 0;
    int _resets = 0;
    Progress _progress;
    std::vector<Slot> _slots;
    std::vector<std::unique_ptr<NetworkCommand>> _spares;
    std::unique_ptr<NetworkCommand> _answered;
};

}  // namespace engine::protocol
