#include "framework/helpers/guid.h"

#include <algorithm>
#include <bit>
#include <random>

#include "engine/core/registry.h"

namespace kestrelfall {

Guid Guid::New() {
    std::random_device entropy;
    Guid guid = std::bit_cast<Guid>(std::array{entropy(), entropy(), entropy(), entropy()});
    guid.bytes[7] = (guid.bytes[7] & 0x0F) | 0x40;  // The version: random.
    guid.bytes[8] = (guid.bytes[8] & 0x3F) | 0x80;  // The standard variant.
    return guid;
}

std::int32_t Guid::hashCode() const {
    const auto word = [this](int at) { return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8); };
    const std::uint32_t tail = std::uint32_t{bytes[10]} << 24 | bytes[15];
    return static_cast<std::int32_t>((word(2) << 16 | word(0)) ^ (word(4) << 16 | word(6)) ^ tail);
}

ENGINE_TYPE(GuidComponent, engine::Component) {
    type.Field("serializedGuid", &GuidComponent::_serializedGuid);
    type.Method("ResetId", &GuidComponent::ResetId);
    type.AfterRead([](GuidComponent& self) {
        auto& bytes = self._guid.bytes;
        if (self._serializedGuid.size() == bytes.size()) std::ranges::copy(self._serializedGuid, bytes.begin());
    });
}

void GuidComponent::setGuid(const Guid& guid) {
    _guid = guid;
    if (guid != Guid()) _serializedGuid.assign(guid.bytes.begin(), guid.bytes.end());
}

}  // namespace kestrelfall
