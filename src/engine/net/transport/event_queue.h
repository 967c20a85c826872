#pragma once

#include <vector>

#include "engine/net/transport/transport.h"

namespace engine {

/// What a simulated transport has under way, each thing until its tick comes. Its memory is used again and again.
class TransportEventQueue {
public:
    enum class Kind : std::uint8_t { Opened, Datagram, Closed };

    struct Event {
        Kind kind;
        PeerId peer;
        int dueTick = 0;
        Endpoint endpoint;
    };

    void Push(const Event& event, Bytes datagram = {});
    /// Hands over, and forgets, what is due by that tick. The listener must not push to this queue.
    void Deliver(int tick, TransportListener& listener);

private:
    struct Entry {
        Event event;
        PacketWriter datagram;
    };

    std::vector<Entry> _entries;  ///< The first `_count` are in use, in the order in which they were pushed.
    std::size_t _count = 0;
};

}  // namespace engine
