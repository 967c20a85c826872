/*
 * Holds events in push order and, on `Deliver`, passes on those that are due while closing the
 * gaps they leave.
 */
#include "engine/net/transport/event_queue.h"

namespace engine {

void TransportEventQueue::Push(const Event& event, Bytes datagram) {
    if (_count == _entries.size()) _entries.emplace_back();
    Entry& entry = _entries[_count++];
    entry.event = event;
    entry.datagram.Clear();
    entry.datagram.WriteBytes(datagram);
}

void TransportEventQueue::Deliver(int tick, TransportListener& listener) {
    std::size_t kept = 0;
    for (std::size_t index = 0; index < _count; ++index) {
        const auto& [event, datagram] = _entries[index];
        if (event.dueTick > tick) {
            // Swapping keeps waiting entries in order and moves the delivered entry's buffer
            // behind them, where a later `Push` clears and refills it.
            if (kept != index) std::swap(_entries[kept], _entries[index]);
            ++kept;
            continue;
        }
        switch (event.kind) {
            case Kind::Opened: listener.OnOpened(event.peer, event.endpoint); break;
            case Kind::Datagram: listener.OnDatagram(event.peer, datagram.bytes()); break;
            case Kind::Closed: listener.OnClosed(event.peer); break;
        }
    }
    _count = kept;
}

}  // namespace engine
