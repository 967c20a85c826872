#pragma once

#include <string>
#include <vector>

#include "engine/scene/layers.h"

namespace engine {
class Node;
}

/// A name that is no layer's counts as layer 31.
namespace kestrelfall::LayerHelper {

void SetLayerRecursively(engine::Node& target, int layer);
/// To the lowest layer of the mask, if it has one.
void SetLayerRecursively(engine::Node& target, engine::LayerMask mask);

constexpr bool ContainsLayer(engine::LayerMask mask, int layer) { return mask.Contains(layer); }
constexpr engine::LayerMask Inverse(engine::LayerMask mask) { return ~mask; }

engine::LayerMask LayerNamesToMask(const std::vector<std::string>& layerNames);
engine::LayerMask LayerNumbersToMask(const std::vector<int>& layerNumbers);
engine::LayerMask AddToMask(engine::LayerMask mask, const std::vector<std::string>& layerNames);
engine::LayerMask RemoveFromMask(engine::LayerMask mask, const std::vector<std::string>& layerNames);

/// In ascending order.
std::vector<int> MaskToLayerNumbers(engine::LayerMask mask);
std::vector<std::string> MaskToLayerNames(engine::LayerMask mask);
std::string MaskToString(engine::LayerMask mask, std::string_view delimiter = ", ");

}  // namespace kestrelfall::LayerHelper
