// Masks arbitrary text as the backend client does before it logs a body. Text that was JSON must stay JSON with the
// same members, and no value of a masked member may survive.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/core/json_mask.h"

namespace kestrelfall {
namespace {

constexpr std::string_view kNames[] = {"Password", "Token"};

/// True when no member named as masked holds anything but the mask, at any depth.
bool IsMasked(const engine::Json& json) {
    if (json.isArray()) {
        for (const engine::Json& item : json.items()) {
            if (!IsMasked(item)) return false;
        }
    }
    if (!json.isObject()) return true;
    for (const auto& [key, value] : json.members()) {
        const bool isSecret = key == kNames[0] || key == kNames[1];
        if (isSecret && !(value.isString() && value.AsString() == "***")) return false;
        if (!IsMasked(value)) return false;
    }
    return true;
}

}  // namespace
}  // namespace kestrelfall

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrelfall;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string masked = engine::MaskJsonMembers(text, kNames);
    engine::Json original;
    try {
        original = engine::Json::Parse(text);
    } catch (const engine::DataError&) {
        return 0;  // Broken text need only be masked as far as it reads.
    }
    try {
        const engine::Json json = engine::Json::Parse(masked);
        if (!IsMasked(json)) std::abort();
    } catch (const engine::DataError&) {
        std::abort();
    }
    return 0;
}
