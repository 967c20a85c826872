#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"

namespace kestrelfall {

/// In its standard 16-byte form, whose first three fields are little-endian. All zero is the empty one.
struct Guid {
    std::array<std::uint8_t, 16> bytes{};

    /// Random, whatever the game's seed.
    static Guid New();

    std::int32_t hashCode() const;
    bool operator==(const Guid&) const = default;
};

namespace GUIDHelper {
inline std::int32_t CreateGuidHashCode() { return Guid::New().hashCode(); }
}  // namespace GUIDHelper

/// An id that comes with the data, so that all peers agree on it. In data: "serializedGuid", a list of 16 bytes.
class GuidComponent : public engine::Component {
public:
    const Guid& guid() const { return _guid; }
    void setGuid(const Guid& guid);
    std::int32_t hashCode() const { return _guid.hashCode(); }

    void ResetId() { setGuid(Guid::New()); }
    void Reset() { ResetId(); }

private:
    ENGINE_FRIEND(GuidComponent);

    std::vector<std::uint8_t> _serializedGuid;
    Guid _guid;
};

}  // namespace kestrelfall
