/*
 * Rotates and scales pictures in memory, and builds textures from PVR bytes or Base64 text. The
 * transforms work on Pixels, a copy apart from the texture: they walk the pixels of the result and
 * ask a small function for the source colour that belongs there, so the result has no holes.
 * ScaleTexture copies the pixels out, scales them and writes them back. The loaders test their
 * input step by step and stop at the first test that fails.
 */
#include "framework/helpers/texture_utility.h"

#include <algorithm>

#include "engine/core/log.h"

namespace kestrelfall {

using engine::Color32;
using engine::Texture;
using engine::TruncateToInt;
using engine::Vec2;
using TextureTransformUtility::Pixels;

namespace {

/// `colorAt` takes a pixel's x and y.
template <class ColorAt>
Pixels Paint(int width, int height, ColorAt colorAt) {
    Pixels pixels{{}, width, height};
    // Widened before the multiplication, so that two large sides do not overflow an int.
    pixels.colors.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.colors.push_back(colorAt(Vec2(x, y)));
    }
    return pixels;
}

/// Beyond its last row or column, that one.
Color32 At(const Pixels& pixels, Vec2 point) {
    // Only the upper end is capped, so the point must not be negative and the picture needs at
    // least one pixel.
    const std::size_t row = std::min(TruncateToInt(point.y), pixels.height - 1);
    return pixels.colors[row * pixels.width + std::min(TruncateToInt(point.x), pixels.width - 1)];
}

// `source` is a reference because `colorAt` reads the same object. It is moved out only when the
// size stays the same, and then `colorAt` is not called.
template <class ColorAt>
std::optional<Pixels> Scale(Pixels& source, int width, int height, ColorAt colorAt) {
    if (width < 1 || height < 1 || source.colors.empty()) {
        engine::log::Error("Invalid scale size.");
        return std::nullopt;
    }
    return width == source.width && height == source.height ? std::move(source) : Paint(width, height, colorAt);
}

std::nullptr_t Refuse(std::string_view reason) {
    engine::log::Error("Cannot load the texture: {}", reason);
    return nullptr;
}

// Collects six bits a digit and takes off a byte once eight are there: "TWFu" gives 77, 97 and
// 110, while "TQ==" gives 77 and drops the four bits left over. Padding and white space are
// skipped wherever they stand, another foreign character gives none, and an empty text gives an
// empty list.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
    constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::string_view kFiller = "= \t\r\n";
    std::vector<std::uint8_t> bytes;
    unsigned bits = 0;
    int bitCount = 0;
    for (const char character : text) {
        if (kFiller.find(character) != kFiller.npos) continue;
        const std::size_t digit = kDigits.find(character);
        if (digit == kDigits.npos) return std::nullopt;
        bits = bits << 6 | static_cast<unsigned>(digit);
        if ((bitCount += 6) >= 8) bytes.push_back(static_cast<std::uint8_t>(bits >> (bitCount -= 8)));
    }
    return bytes;
}

}  // namespace

Pixels Pixels::Of(const Texture& texture) {
    return {{texture.pixels().begin(), texture.pixels().end()}, texture.width(), texture.height()};
}

Pixels TextureTransformUtility::RotatePixels(const Pixels& original, float degrees) {
    const float cos = std::cos(degrees * engine::kDegToRad);
    const float sin = std::sin(degrees * engine::kDegToRad);
    const Vec2 size(original.width, original.height);
    // The extent of the turned picture without its fraction: 4 by 2 at 90 degrees becomes 2 by 4.
    const int width = TruncateToInt(std::abs(cos) * size.x + std::abs(sin) * size.y);
    const int height = TruncateToInt(std::abs(sin) * size.x + std::abs(cos) * size.y);

    const Vec2 centre = size / 2.0f;
    const Vec2 turnedCentre(centre.x * cos - centre.y * sin, centre.x * sin + centre.y * cos);
    // Half the growth in whole pixels, negative where the canvas is the narrower one: -1 and 1 for
    // 4 by 2 turned by 90 degrees.
    const Vec2 margin((width - original.width) / 2, (height - original.height) / 2);
    return Paint(width, height, [&](Vec2 pixel) {
        // Turns the canvas pixel back by the opposite angle to find its source. Truncation moves a
        // point such as -0.4 to 0 before the test against the picture's edges.
        const Vec2 turned = pixel - margin + (turnedCentre - centre);
        const Vec2 source = glm::trunc(Vec2(turned.x * cos + turned.y * sin, turned.y * cos - turned.x * sin));
        return engine::Rect::FromCorners({}, size).Contains(source) ? At(original, source) : Color32{0, 0, 0, 0};
    });
}

std::optional<Pixels> TextureTransformUtility::PointScalePixels(Pixels source, int newWidth, int newHeight) {
    // Two columns scaled to four give a step of 0.5 and read columns 0, 0, 1 and 1. A new size of
    // zero makes the step infinite, but Scale refuses that size before the step is used.
    const Vec2 step = Vec2(source.width, source.height) / Vec2(newWidth, newHeight);
    return Scale(source, newWidth, newHeight, [&](Vec2 pixel) { return At(source, pixel * step); });
}

std::optional<Pixels> TextureTransformUtility::BilinearScalePixels(Pixels source, int newWidth, int newHeight) {
    // This is the source size less one over the new size, so three columns scaled to four are read
    // at 0, 0.5, 1 and 1.5. A source one pixel wide gives a step of 0 and repeats its column.
    const Vec2 step = 1.0f / (Vec2(newWidth, newHeight) / Vec2(source.width - 1, source.height - 1));
    return Scale(source, newWidth, newHeight, [&](Vec2 pixel) {
        const Vec2 corner = glm::floor(pixel * step);
        const Vec2 weight = pixel * step - corner;
        const auto row = [&](float y) {
            return ColorLerpUnclamped(At(source, {corner.x, y}), At(source, {corner.x + 1.0f, y}), weight.x);
        };
        return ColorLerpUnclamped(row(corner.y), row(corner.y + 1.0f), weight.y);
    });
}

void TextureTransformUtility::ScaleTexture(ScaleType scaleType, Texture& targetTexture, int newWidth, int newHeight) {
    const auto scale = scaleType == ScaleType::Point ? PointScalePixels : BilinearScalePixels;
    // The scaled copy is complete before the texture is resized, so a refused size leaves the
    // texture as it was.
    if (const std::optional<Pixels> scaled = scale(Pixels::Of(targetTexture), newWidth, newHeight)) {
        targetTexture.Resize(newWidth, newHeight);
        targetTexture.SetPixels(scaled->colors);
    }
}

Color32 TextureTransformUtility::ColorLerpUnclamped(Color32 c1, Color32 c2, float value) {
    const auto blend = [value](float from, float to) {
        // Passing through an int makes the wrap well defined, as a float out of range may not be
        // cast to a byte directly. From 200 to 250 at a value of 2 gives 300, which is stored as
        // 44.
        return static_cast<std::uint8_t>(TruncateToInt((to - from) * value + from));
    };
    return {blend(c1.r, c2.r), blend(c1.g, c2.g), blend(c1.b, c2.b), blend(c1.a, c2.a)};
}

std::unique_ptr<Texture> TextureUtility::LoadPVRTexture(std::span<const std::uint8_t> dataBytes,
                                                        engine::TextureFormat format) {
    constexpr std::size_t kHeightAt = 24, kWidthAt = 28, kMetadataSizeAt = 48, kHeaderSize = 52;
    constexpr std::uint64_t kMaxSide = 16384;
    constexpr std::uint64_t kMostPixelsPerByte = 2;

    if (dataBytes.size() < kHeaderSize) return Refuse("the PVR header is cut short");
    const auto numberAt = [&](std::size_t at) {
        // Lowest byte first: 0, 4, 0, 0 reads as 1024. The top byte is widened before its shift,
        // so a value of 128 or more does not reach the sign of an int.
        return dataBytes[at] | dataBytes[at + 1] << 8 | dataBytes[at + 2] << 16 |
               std::uint64_t{dataBytes[at + 3]} << 24;
    };
    // Summed in 64 bits, so a huge metadata size cannot wrap around and pass the test below.
    const std::uint64_t start = kHeaderSize + numberAt(kMetadataSizeAt);
    if (start > dataBytes.size()) return Refuse("the PVR metadata is longer than the file");

    const auto pixelData = dataBytes.subspan(start);
    const std::uint64_t width = numberAt(kWidthAt);
    const std::uint64_t height = numberAt(kHeightAt);
    if (std::min(width, height) < 1 || std::max(width, height) > kMaxSide)
        return Refuse("the PVR size is out of range");
    // A picture of 1024 by 1024 needs at least 524288 bytes here. Data that LoadRawData turns down
    // ends in the same refusal.
    if (width * height <= pixelData.size() * kMostPixelsPerByte) {  // Tested before any memory is taken for them.
        auto texture = std::make_unique<Texture>(static_cast<int>(width), static_cast<int>(height));
        if (texture->LoadRawData(pixelData, format)) return texture;
    }
    return Refuse("the PVR data does not fit its size");
}

std::unique_ptr<Texture> TextureUtility::CreateTextureFromBase64String(std::string_view value) {
    const auto bytes = DecodeBase64(value);
    if (!bytes) return Refuse("the text is not Base64");
    auto texture = std::make_unique<Texture>();
    if (!texture->LoadImage(*bytes)) return Refuse("the data is no PNG or JPEG image");
    return texture;
}

bool TextureUtility::IsInvalidWebTexture(const Texture* texture) {
    // Both sides must be 8, so 8 by 16 passes; the pixels are not looked at.
    return !texture || (texture->width() == 8 && texture->height() == 8);
}

}  // namespace kestrelfall
