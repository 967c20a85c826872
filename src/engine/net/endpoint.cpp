/*
 * Turns dotted IPv4 text into a packed 32-bit address and back, the first number in the highest
 * byte.
 */
#include "engine/net/endpoint.h"

#include <fmt/core.h>

#include "engine/core/text.h"

namespace engine {

std::optional<Endpoint> Endpoint::Parse(std::string_view address, std::int64_t port) {
    const std::vector<std::string_view> parts = text::Split(address, '.');
    // Checked while the port is still 64 bits wide: 65536 is turned down here, where the cast
    // below would make it 0.
    if (parts.size() != 4 || port < 0 || port > 0xffff) return std::nullopt;
    Endpoint endpoint{0, static_cast<std::uint16_t>(port)};
    for (const std::string_view part : parts) {
        const int number = text::ParseInt(part).value_or(-1);
        if (number < 0 || number > 0xff) return std::nullopt;
        endpoint.address = endpoint.address << 8 | static_cast<std::uint32_t>(number);
    }
    return endpoint;
}

std::string Endpoint::ToString() const {
    return fmt::format("{}.{}.{}.{}:{}", address >> 24, address >> 16 & 0xff, address >> 8 & 0xff, address & 0xff,
                       port);
}

}  // namespace engine
