#pragma once

#include "engine/core/enum.h"
#include "engine/core/ref.h"
#include "engine/net/endpoint.h"
#include "engine/net/token.h"

namespace engine {

/// Why a connection, or the layer itself, came to an end.
enum class TransportDisconnectReason {
    Unknown,
    Timeout,       ///< The other end fell silent, or never answered.
    Error,         ///< The socket could not be opened, or the other end broke the protocol.
    Disconnected,  ///< One end closed it on purpose.
    Refused,
};
ENGINE_ENUM(TransportDisconnectReason, Unknown, Timeout, Error, Disconnected, Refused)

/// On the server, one client; on a client, the server. The layer owns it, and it is alive from `Connected` to the end
/// of `Disconnected` (or of the layer's own shutdown): keep a `Ref`. One made by hand is connected to nothing.
class NetworkConnection : public Tracked {
public:
    Endpoint endpoint;
    TokenPtr connectToken;  ///< What the client sent with its request.
    TokenPtr acceptToken;   ///< What the server accepted it with.

    /// Set by the time of `Disconnected`, on both ends.
    TokenPtr disconnectToken;
    TransportDisconnectReason disconnectReason = TransportDisconnectReason::Unknown;

    Handle userData;  ///< The game's to use: any `Ref`.

    /// Whatever was sent reliably before, and then the token, reach the other end before the close. `Disconnected` is
    /// raised later, never inside this call; until then, further calls and sends do nothing.
    void Disconnect(TokenPtr token = {}, TransportDisconnectReason reason = TransportDisconnectReason::Disconnected) {
        if (isClosing()) return;
        disconnectToken = std::move(token);
        disconnectReason = reason;
        OnDisconnect();
    }
    bool isClosing() const { return disconnectReason != TransportDisconnectReason::Unknown; }

private:
    virtual void OnDisconnect() {}
};

}  // namespace engine
