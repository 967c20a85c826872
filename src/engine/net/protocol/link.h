#pragma once

#include <memory>
#include <vector>

#include "engine/net/connection.h"
#include "engine/net/protocol/channel.h"

namespace engine {
class NetworkEvent;
}

namespace engine::protocol {

/// Raised with each change to what travels. Peers of different versions refuse each other.
inline constexpr int kVersion = 5;

/// The first byte of a reliable message, and what follows it.
enum class Message : std::uint8_t {
    Connect = 1,  ///< Client: version, token.
    Accepted,     ///< Server: send interval, token, whether it has a session, and then its name and token.
    Close,        ///< Reason, token. With the reason `Refused`, the answer to `Connect`.
    Event,        ///< Type id, targets, the entity if it is an entity event, properties.
    LoadScene,    ///< Server: serial, scene key, token.
    SceneLoaded,  ///< Client: serial.
    Create,       ///< Server: as `Control`, then template id, state type id, pose, token, state.
    Control,      ///< Server: entity, control flag, epoch.
    Destroy,      ///< Server: entity.
};

/// A reliable message that is yet to be written. That happens as it goes out, from the values of that moment.
struct Outgoing {
    Message kind;
    int number = 0;  ///< The entity or the serial.
    std::shared_ptr<NetworkEvent> event;
};

/// A connection, from the first datagram to the last.
class Link : public NetworkConnection {
public:
    enum class Stage {
        Opening,    ///< The client waits for the transport; the server waits for `Connect`.
        Requested,  ///< Both wait for the game's verdict.
        Accepted,   ///< Server: `Connected` is due.
        Connected,
        Closing,  ///< Waiting for the other end to confirm `Close`.
        Closed,
    };

    Link(PeerId id, std::size_t maxIncomingMessage, int tick)
        : id(id), channel(maxIncomingMessage), stageTick(tick), heardTick(tick) {}

    bool isEnding() const { return stage >= Stage::Closing; }

    /// Ends it with no word to the other end.
    void Drop(TransportDisconnectReason reason) {
        if (!isClosing()) disconnectReason = reason;
        stage = Stage::Closed;
    }
    using NetworkConnection::Expire;

    const PeerId id;
    Channel channel;
    Stage stage = Stage::Opening;
    int stageTick;  ///< When it was made, and later when its end was reported.
    int heardTick;
    bool isOpen = false;    ///< The transport can carry its datagrams.
    bool isHungUp = false;  ///< The transport no longer can; what has arrived is still handled.
    bool wasConnected = false;
    bool isEndReported = false;
    int malformedSinceTick = 0;
    int recentMalformed = 0;
    bool isMalformedReported = false;

    std::vector<Outgoing> outbox;
    std::vector<std::shared_ptr<NetworkEvent>> unreliableOutbox;
    PacketWriter unreliableInbox;  ///< Events as blocks.

private:
    void OnDisconnect() override {
        if (isEnding()) return;
        outbox.push_back({Message::Close});
        stage = isOpen ? Stage::Closing : Stage::Closed;
    }
};

}  // namespace engine::protocol
