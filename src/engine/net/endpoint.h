#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// An IPv4 address and a UDP port.
struct Endpoint {
    static constexpr std::uint32_t kLoopback = 0x7f000001;

    std::uint32_t address = kLoopback;  ///< The first of its four numbers is the highest byte.
    std::uint16_t port = 0;

    /// From an address in dotted numbers; names are not looked up.
    static std::optional<Endpoint> Parse(std::string_view address, std::int64_t port);
    std::string ToString() const;

    bool operator==(const Endpoint&) const = default;
};

}  // namespace engine
