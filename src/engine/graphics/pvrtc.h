#pragma once

#include <span>
#include <vector>

#include "engine/graphics/geometry.h"

namespace engine {

/// Unpacks PVRTC at 4 bits a pixel. Empty unless both sides are powers of two and the bytes suffice.
std::vector<Color32> DecodePvrtc(std::span<const std::uint8_t> bytes, int width, int height);

}  // namespace engine
