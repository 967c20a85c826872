#pragma once

#include "engine/net/endpoint.h"
#include "engine/net/packet.h"
#include "engine/net/transport/traffic.h"

namespace engine {

/// Names the other end of one connection. A transport never uses one twice.
enum class PeerId : std::uint32_t { None };

class TransportListener {
public:
    /// On both ends, once the address is known to be real.
    virtual void OnOpened(PeerId peer, const Endpoint& endpoint) = 0;
    /// The bytes are good for the length of the call. Empty for one that came from this peer but could not be read,
    /// which the layers above count as malformed.
    virtual void OnDatagram(PeerId peer, Bytes datagram) = 0;
    virtual void OnClosed(PeerId peer) = 0;

protected:
    ~TransportListener() = default;
};

/// Carries datagrams over connections, and promises nothing: they may be lost, repeated or out of order. What is
/// reliable is built on top (`protocol::Channel`), so that the very same code runs over a simulated link.
class Transport {
public:
    static constexpr std::size_t kMaxDatagram = 32 * 1024;
    /// A datagram that says only "still here". A transport may send these by itself.
    static constexpr std::uint8_t kKeepAlive[] = {0};

    /// Sends what is still queued, and tells nobody that it has gone.
    virtual ~Transport() = default;

    /// `None` when it has no room for another.
    virtual PeerId Connect(const Endpoint& server) = 0;
    virtual void Send(PeerId peer, Bytes datagram) = 0;
    /// At once: datagrams that are still under way may go with it.
    virtual void Close(PeerId peer) = 0;

    /// Each once a tick. A poll does a bounded amount of work, however much has arrived.
    virtual void Poll(TransportListener& listener) = 0;
    virtual void Flush() = 0;

    virtual int port() const = 0;
    virtual Traffic traffic() const = 0;
};

}  // namespace engine
