#pragma once

#include <memory>
#include <optional>

#include "engine/net/transport/transport.h"

namespace engine {

/// Real UDP through ENet, compressed with LZ4. While the main thread is busy (loading a scene, say), a thread of its
/// own keeps the connections alive. Null, with a line in the log, when the socket cannot be opened.
std::unique_ptr<Transport> OpenUdpTransport(std::optional<Endpoint> listenAt);

}  // namespace engine
