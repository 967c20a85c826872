#pragma once

#include <memory>

namespace engine {

class PacketReader;
class PacketWriter;

/// A record of the game's own that rides on one of the layer's messages. Register its class at every start, inside
/// `NetworkStartBegin` (`Network::RegisterToken`).
class INetworkToken {
public:
    virtual ~INetworkToken() = default;

    /// Runs when the message goes out, which may be a few frames after it was asked for, and once for each peer. It
    /// may refresh the token from live objects first.
    virtual void Write(PacketWriter& packet) = 0;
    /// Runs on a new token just before its message is handled. If the reader fails, the receiver gets no token.
    virtual void Read(PacketReader& packet) = 0;
};

/// Null for none.
using TokenPtr = std::shared_ptr<INetworkToken>;

/// Null for no token, and for one of another class.
template <class T>
std::shared_ptr<T> TokenAs(const TokenPtr& token) {
    return std::dynamic_pointer_cast<T>(token);
}

}  // namespace engine
