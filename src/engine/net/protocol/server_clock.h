#pragma once

namespace engine::protocol {

/// A client's idea of which server frame to draw: far enough behind the updates that the next one is nearly always
/// there in time. It corrects itself by running a little faster or slower, and never runs backwards.
class ServerClock {
public:
    /// Once a tick, after that tick's `Hear`.
    void Advance(int localTick);
    /// With the newest update that arrived in a tick.
    void Hear(int serverFrame, int localTick, int sendInterval);

    /// Whole, except during a correction.
    double frame() const { return _frame; }

private:
    bool _hasHeard = false;
    double _meanLead = 0.0;  ///< Of the server's frame over the local tick, as updates arrive.
    double _jitter = 0.0;
    double _wantedOffset = 0.0;
    double _offset = 0.0;
    double _frame = 0.0;
};

}  // namespace engine::protocol
