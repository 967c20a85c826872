/*
 * Transports made by one network share a table of inboxes by port and of connections by id.
 * Sending, connecting and closing push events straight into the inbox of the other end, and each
 * transport's poll delivers from its own. Nothing here takes a lock.
 */
#include "engine/net/transport/memory_transport.h"

#include <map>

#include "engine/net/transport/event_queue.h"

namespace engine {

struct MemoryNetwork::Switchboard {
    std::map<std::uint16_t, TransportEventQueue> inboxes;
    std::map<PeerId, std::pair<std::uint16_t, std::uint16_t>> connections;  ///< The ports of both ends.
    std::uint16_t lastPort = 49151;
    // Shared by the whole network and incremented before use, so ids start at 1 and `None` is not
    // handed out.
    std::uint32_t lastId = 0;
};

namespace {

using Kind = TransportEventQueue::Kind;

class MemoryTransport final : public Transport {
public:
    MemoryTransport(std::shared_ptr<MemoryNetwork::Switchboard> board, std::uint16_t port)
        : _board(std::move(board)), _port(port), _inbox(_board->inboxes[port]) {}

    // The other ends get no `Closed`; what they send afterwards finds no inbox and is dropped.
    ~MemoryTransport() override { _board->inboxes.erase(_port); }

    PeerId Connect(const Endpoint& server) override {
        const PeerId id{++_board->lastId};
        // With nobody at that port the caller still gets an id, but no `Opened` follows and sends
        // to it go nowhere.
        if (const auto inbox = _board->inboxes.find(server.port); inbox != _board->inboxes.end()) {
            _board->connections[id] = {_port, server.port};
            inbox->second.Push({.kind = Kind::Opened, .peer = id, .endpoint = {.port = _port}});
            _inbox.Push({.kind = Kind::Opened, .peer = id, .endpoint = server});
        }
        return id;
    }

    void Send(PeerId peer, Bytes datagram) override {
        _traffic.sentBytes += std::ssize(datagram);
        if (TransportEventQueue* inbox = InboxAcross(peer)) inbox->Push({Kind::Datagram, peer}, datagram);
    }

    void Close(PeerId peer) override {
        if (TransportEventQueue* inbox = InboxAcross(peer)) inbox->Push({Kind::Closed, peer});
        _board->connections.erase(peer);
    }

    void Poll(TransportListener& listener) override { _inbox.Deliver(0, listener); }
    void Flush() override {}

    int port() const override { return _port; }
    /// Only what it has sent, and with no headers.
    Traffic traffic() const override { return _traffic; }

private:
    TransportEventQueue* InboxAcross(PeerId peer) const {
        const auto connection = _board->connections.find(peer);
        if (connection == _board->connections.end()) return nullptr;
        const auto [first, second] = connection->second;
        // For ports {49152, 7000}, the transport at 7000 gets the inbox of 49152, and the other
        // way round.
        const auto inbox = _board->inboxes.find(first == _port ? second : first);
        return inbox == _board->inboxes.end() ? nullptr : &inbox->second;
    }

    std::shared_ptr<MemoryNetwork::Switchboard> _board;
    std::uint16_t _port;
    // Stays valid while other ports come and go, since `std::map` does not move its elements.
    TransportEventQueue& _inbox;
    Traffic _traffic;
};

}  // namespace

MemoryNetwork::MemoryNetwork() : _switchboard(std::make_shared<Switchboard>()) {}

std::unique_ptr<Transport> MemoryNetwork::operator()(std::optional<Endpoint> listenAt) const {
    const std::uint16_t port = listenAt && listenAt->port != 0 ? listenAt->port : ++_switchboard->lastPort;
    // Must precede construction: a second transport on the port would share the inbox, and erase
    // it from under the first.
    if (_switchboard->inboxes.contains(port)) return nullptr;
    return std::make_unique<MemoryTransport>(_switchboard, port);
}

}  // namespace engine
