/*
 * Maps layer names to numbers through one global list, in which a name's index is its layer
 * number, and reads masks from data by turning each name into its bit.
 */
#include "engine/scene/layers.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/json.h"
#include "engine/core/registry.h"

namespace engine {
namespace {
Global<std::vector<std::string>> layerNames;
}

ENGINE_TYPE(LayerMask) {
    type.Field("bits", &LayerMask::bits);
    type.Shorthand([](LayerMask& mask, const Json& json) {
        const bool isAll = json.isString() && json.AsString() == "all";
        // Starts from an empty mask, so listed names replace earlier bits. Names at indexes 0 and
        // 3 give 1 | 8 = 9.
        mask = isAll ? LayerMask::All() : LayerMask();
        if (isAll) return true;
        for (const Json& name : json.items()) mask = mask | LayerMask::Of(layers::Find(name.AsString()));
        return true;
    });
}

int layers::Find(std::string_view name) {
    const int layer = IndexOf(name);
    if (layer < 0) throw DataError(fmt::format("project.json has no layer \"{}\"", name));
    return layer;
}

int layers::IndexOf(std::string_view name) {
    // The first match wins, so a repeated name resolves to its lowest index.
    const auto found = std::ranges::find(*layerNames, name);
    return found == layerNames->end() ? -1 : static_cast<int>(found - layerNames->begin());
}

std::string_view layers::NameOf(int layer) {
    // The view points into the list, so it must not be kept across `SetNames`.
    return layer >= 0 && layer < std::ssize(*layerNames) ? (*layerNames)[layer] : std::string_view();
}

void layers::SetNames(std::vector<std::string> names) {
    // A 33rd name would have index 32, which `LayerMask::Of` wraps round to bit 0. Throwing before
    // the assignment leaves the old names in place.
    if (names.size() > kCount) throw DataError(fmt::format("there can be at most {} layers", kCount));
    *layerNames = std::move(names);
}

}  // namespace engine
