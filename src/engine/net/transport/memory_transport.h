#pragma once

#include <memory>
#include <optional>

#include "engine/net/transport/transport.h"

namespace engine {

/// A perfect network inside one process, for tests: what one of its transports sends, another has at its next poll.
/// They find each other by port alone. Copies are the same network, and it can stand for
/// `NetworkEnvironment::openTransport`.
class MemoryNetwork {
public:
    struct Switchboard;

    MemoryNetwork();

    /// Null when the port is taken.
    std::unique_ptr<Transport> operator()(std::optional<Endpoint> listenAt) const;

private:
    std::shared_ptr<Switchboard> _switchboard;
};

}  // namespace engine
