#pragma once

#include <cstdint>

namespace engine {

/// Bytes on the wire: after compression, and with the IP and UDP headers.
struct Traffic {
    std::int64_t sentBytes = 0;
    std::int64_t receivedBytes = 0;
};

}  // namespace engine
