#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum.h"
#include "engine/graphics/sprite.h"

namespace engine {

class RenderTexture;

/// How raw data is laid out. In memory a texture always holds `Color32`; `Alpha8` becomes white with that alpha.
enum class TextureFormat { RGBA32, ARGB32, RGB24, Alpha8, PVRTC_RGBA4 };
ENGINE_ENUM(TextureFormat, RGBA32, ARGB32, RGB24, Alpha8, PVRTC_RGBA4)

/// A .png, .jpg or .svg file, or pixels from code. Pixels are sRGB with straight alpha, in rows from the bottom up.
///
/// Files are decoded when first read, so a server never pays for them. An SVG has no pixels here: the display draws it
/// anew at the size at which it is shown. Code may own a texture like any other object, or use `assets::Create`.
class Texture : public Sprite {
public:
    /// Transparent white.
    explicit Texture(int width = 1, int height = 1);
    Texture(const Texture&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }

    /// Empty for an SVG and for a render texture.
    std::span<const Color32> pixels() const;

    /// Also clears it to transparent white.
    void Resize(int width, int height);
    /// These replace a block that must lie inside the texture, and upload only the rows that changed.
    void SetPixels(int x, int y, int width, int height, std::span<const Color32> pixels);
    void SetAlpha(int x, int y, int width, int height, std::span<const std::uint8_t> alpha);
    void SetPixels(std::span<const Color32> pixels) { SetPixels(0, 0, _width, _height, pixels); }

    /// False, and no change, if the bytes are too few for the texture's size.
    bool LoadRawData(std::span<const std::uint8_t> bytes, TextureFormat format);
    /// Takes the size and pixels of a PNG or JPEG image; false, and no change, if it is none.
    bool LoadImage(std::span<const std::uint8_t> bytes);
    std::string EncodePng() const;

    /// The text of an SVG file; empty for anything else.
    std::string_view svg() const { return _isSvg ? std::string_view(_file) : std::string_view(); }

    /// Grows with every change, from 1.
    int revision() const { return _revision; }
    /// The rows [first, end) that hold all changes made after that revision.
    std::pair<int, int> RowsChangedSince(int revision) const;

    /// These throw `DataError` for a file that is not what it claims.
    static std::unique_ptr<Asset> ReadBitmapFile(std::string bytes);
    static std::unique_ptr<Asset> ReadSvgFile(std::string text);

protected:
    void SetSize(int width, int height);

private:
    ENGINE_FRIEND(RenderTexture);

    Color32* EditBlock(int x, int y, int width, int height, std::size_t given);

    int _width = 0;
    int _height = 0;
    int _revision = 0;
    bool _isSvg = false;
    mutable std::string _file;  ///< A bitmap's bytes until they are decoded, or an SVG's text.
    mutable std::vector<Color32> _pixels;
    std::vector<int> _rowRevisions;
};

/// How a render texture keeps its colours on the graphics device: 8 bits a channel, or fewer for less memory.
enum class RenderTextureFormat { ARGB32, RGB565, ARGB4444, ARGB1555 };
ENGINE_ENUM(RenderTextureFormat, ARGB32, RGB565, ARGB4444, ARGB1555)

/// What a camera draws into, for a widget or material to show. It lives on the graphics device alone.
class RenderTexture : public Texture {
public:
    /// `depth` is the bits of the depth buffer that the camera draws with: 0 (none, so nothing hides anything), 16,
    /// 24 or 32.
    explicit RenderTexture(int width = 256, int height = 256, int depth = 16,
                           RenderTextureFormat format = RenderTextureFormat::ARGB32);

    int depth() const { return _depth; }
    RenderTextureFormat format() const { return _format; }
    static bool IsDepthOfABuffer(int bits) { return bits == 0 || bits == 16 || bits == 24 || bits == 32; }

private:
    ENGINE_FRIEND(RenderTexture);

    int _depth = 16;
    RenderTextureFormat _format = RenderTextureFormat::ARGB32;
};

}  // namespace engine
