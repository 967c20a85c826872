#include "framework/helpers/layer_helper.h"

#include <fmt/format.h>

#include <bit>

#include "engine/scene/node.h"

namespace kestrelfall::LayerHelper {

using engine::LayerMask;

void SetLayerRecursively(engine::Node& target, int layer) {
    target.setLayer(layer);
    for (engine::Node& child : target.children()) SetLayerRecursively(child, layer);
}

void SetLayerRecursively(engine::Node& target, LayerMask mask) {
    if (mask.bits != 0) SetLayerRecursively(target, std::countr_zero(mask.bits));
}

LayerMask LayerNamesToMask(const std::vector<std::string>& layerNames) {
    LayerMask mask;
    for (const std::string& name : layerNames) mask = mask | LayerMask::Of(engine::layers::IndexOf(name));
    return mask;
}

LayerMask LayerNumbersToMask(const std::vector<int>& layerNumbers) {
    LayerMask mask;
    for (const int layer : layerNumbers) mask = mask | LayerMask::Of(layer);
    return mask;
}

LayerMask AddToMask(LayerMask mask, const std::vector<std::string>& layerNames) {
    return mask | LayerNamesToMask(layerNames);
}

LayerMask RemoveFromMask(LayerMask mask, const std::vector<std::string>& layerNames) {
    return mask & ~LayerNamesToMask(layerNames);
}

std::vector<int> MaskToLayerNumbers(LayerMask mask) {
    std::vector<int> layers;
    for (int layer = 0; layer < engine::layers::kCount; ++layer) {
        if (mask.Contains(layer)) layers.push_back(layer);
    }
    return layers;
}

std::vector<std::string> MaskToLayerNames(LayerMask mask) {
    std::vector<std::string> names;
    for (const int layer : MaskToLayerNumbers(mask)) names.emplace_back(engine::layers::NameOf(layer));
    return names;
}

std::string MaskToString(LayerMask mask, std::string_view delimiter) {
    return fmt::to_string(fmt::join(MaskToLayerNames(mask), delimiter));
}

}  // namespace kestrelfall::LayerHelper
