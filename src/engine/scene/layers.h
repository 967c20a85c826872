#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The 32 layers that nodes are on, named in assets/project.json. Layer 0 is "Default".
namespace layers {
inline constexpr int kCount = 32;

/// Throws `DataError` for an unknown name.
int Find(std::string_view name);
/// -1 for an unknown name.
int IndexOf(std::string_view name);
/// Empty for an unnamed layer.
std::string_view NameOf(int layer);
void SetNames(std::vector<std::string> names);
}  // namespace layers

/// A set of layers; empty by default. In data: a list of names, or "all".
struct LayerMask {
    std::uint32_t bits = 0;

    static constexpr LayerMask All() { return {~0u}; }
    static constexpr LayerMask Of(int layer) { return {1u << (layer & (layers::kCount - 1))}; }

    constexpr bool Contains(int layer) const { return (bits & Of(layer).bits) != 0; }
    constexpr LayerMask operator|(LayerMask other) const { return {bits | other.bits}; }
    constexpr LayerMask operator&(LayerMask other) const { return {bits & other.bits}; }
    constexpr LayerMask operator~() const { return {~bits}; }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
