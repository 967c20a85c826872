#pragma once

#include <memory>

#include "engine/graphics/texture.h"

namespace kestrelfall {

namespace TextureTransformUtility {

enum class ScaleType { Point, Bilinear };

/// Pixels in rows from the bottom up.
struct Pixels {
    std::vector<engine::Color32> colors;
    int width = 0;
    int height = 0;

    static Pixels Of(const engine::Texture& texture);
};

/// Turned about its centre, on a transparent canvas that holds it whole.
Pixels RotatePixels(const Pixels& original, float degrees);

/// None, after an error in the log, for a size below 1. The same size hands the source back.
std::optional<Pixels> PointScalePixels(Pixels source, int newWidth, int newHeight);
std::optional<Pixels> BilinearScalePixels(Pixels source, int newWidth, int newHeight);
void ScaleTexture(ScaleType scaleType, engine::Texture& targetTexture, int newWidth, int newHeight);

/// A channel that leaves its range wraps around.
engine::Color32 ColorLerpUnclamped(engine::Color32 c1, engine::Color32 c2, float value);

}  // namespace TextureTransformUtility

/// The loaders answer null, after an error in the log, for data that is not what it should be.
namespace TextureUtility {

/// From a PVR file of version 3.
std::unique_ptr<engine::Texture> LoadPVRTexture(std::span<const std::uint8_t> dataBytes,
                                                engine::TextureFormat format = engine::TextureFormat::PVRTC_RGBA4);
/// From a PNG or JPEG image.
std::unique_ptr<engine::Texture> CreateTextureFromBase64String(std::string_view value);

/// None at all, or of the size of the placeholder for a failed download.
bool IsInvalidWebTexture(const engine::Texture* texture);

}  // namespace TextureUtility
}  // namespace kestrelfall
