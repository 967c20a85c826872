/*
 * Keeps a texture's pixels in memory and fills them from image files, raw data or blocks written
 * by code. A bitmap file is only measured when it is read; its bytes wait in `_file` until
 * `pixels()` first needs them, whereas an SVG stays text. Whatever changes the content stamps the
 * rows it touched with a new revision, from which `RowsChangedSince` works out what has to be
 * uploaded again. `SetSize` is the common reset: it drops the old content, so new content must be
 * stored after it.
 */
#include "engine/graphics/texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/graphics/pvrtc.h"
#include "engine/scene/assets.h"

namespace engine {
namespace {

// Even at this limit a texture has 67,108,864 pixels, or 268,435,456 bytes, so the offsets
// computed in `int` below do not overflow.
constexpr int kMaxSide = 8192;
constexpr Color32 kClear{255, 255, 255, 0};

const assets::Format kPng(".png", Texture::ReadBitmapFile);
const assets::Format kJpeg(".jpg", Texture::ReadBitmapFile);
const assets::Format kSvg(".svg", Texture::ReadSvgFile);

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// None unless it is a PNG or JPEG of a sane size. The decoder knows other formats, which are kept from it.
std::optional<glm::ivec2> MeasureImage(std::span<const std::uint8_t> bytes) {
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!head.starts_with("\x89PNG") && !head.starts_with("\xff\xd8")) return std::nullopt;
    glm::ivec2 size;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &size.x, &size.y, nullptr)) return {};
    return std::max(size.x, size.y) <= kMaxSide ? std::optional(size) : std::nullopt;
}

/// Empty if the image is broken.
std::vector<Color32> DecodeImage(std::span<const std::uint8_t> bytes) {
    int width = 0;
    int height = 0;
    const std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, nullptr, 4),
        stbi_image_free);
    if (!decoded) return {};
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        // The decoder gives the top row first, while textures start at the bottom: of three rows,
        // row 0 lands in row 2. The 4 passed above makes every image RGBA, whatever channels its
        // file has.
        std::memcpy(&pixels[(height - 1 - row) * width], decoded.get() + row * width * 4, width * sizeof(Color32));
    }
    return pixels;
}

/// The numbers in an attribute of an XML start tag.
std::vector<float> NumbersOf(std::string_view tag, std::string_view attribute) {
    std::size_t start = 0;
    do {
        // The attribute must follow white space, so that "width" is not found inside
        // "stroke-width". The search starts at index 1, which leaves a character before the match
        // to look at.
        start = tag.find(std::string(attribute) + "=", start + 1);
    } while (start != tag.npos && !text::Trim(tag.substr(start - 1, 1)).empty());
    if (start == tag.npos || start + attribute.size() + 2 > tag.size()) return {};
    // Skips the name, the equals sign and the opening quote. In `<svg width="64px"` the name is at
    // 5, so 5 + 5 + 2 = 12 characters go and `64px"` remains; the cut at "p" below then gives 64.
    tag.remove_prefix(start + attribute.size() + 2);

    std::vector<float> numbers;
    for (const std::string_view word : text::Split(tag.substr(0, tag.find_first_of("\"'")), ' ')) {
        if (const auto number = text::ParseFloat(word.substr(0, word.find_first_of("p,")))) numbers.push_back(*number);
    }
    return numbers;
}

}  // namespace

ENGINE_TYPE(Sprite, Asset) {
    type.Field("texture", &Sprite::texture);
    type.Field("uv", &Sprite::uv);
    type.Field("border", &Sprite::border);
    type.Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

ENGINE_TYPE(Texture, Sprite) {}

ENGINE_TYPE(RenderTexture, Texture) {
    type.Field("width", &RenderTexture::_width);
    type.Field("height", &RenderTexture::_height);
    type.Field("depth", &RenderTexture::_depth);
    type.Field("format", &RenderTexture::_format);
    // The fields are read straight into the members, past the clamping in `SetSize`, so it runs
    // here to bring the size into range and the row revisions to the right count. A bad depth is
    // an error in data, but becomes 16 in the constructor.
    type.AfterRead([](RenderTexture& target) {
        if (!RenderTexture::IsDepthOfABuffer(target._depth)) throw DataError("depth takes 0, 16, 24 or 32 bits");
        target.SetSize(target._width, target._height);
    });
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : _depth(IsDepthOfABuffer(depth) ? depth : 16), _format(format) {
    SetSize(width, height);
}

// `uv` is in fractions of the texture: half of each side of a 256 by 128 texture gives 128 by 64.
Vec2 Sprite::size() const { return texture ? Vec2(texture->width(), texture->height()) * uv.size() : Vec2(); }

Texture::Texture(int width, int height) {
    // A texture is a sprite that shows itself. A copy would still show the original.
    texture = this;
    Resize(width, height);
}

void Texture::SetSize(int width, int height) {
    _width = Clamp(width, 1, kMaxSide);
    _height = Clamp(height, 1, kMaxSide);
    // The revision goes on counting across resets, so whoever remembers an older one sees all rows
    // as changed.
    _rowRevisions.assign(_height, ++_revision);
    _pixels.clear();
    _file.clear();
    _isSvg = false;
}

void Texture::Resize(int width, int height) {
    SetSize(width, height);
    _pixels.assign(static_cast<std::size_t>(_width) * _height, kClear);
}

std::span<const Color32> Texture::pixels() const {
    if (!_isSvg && !_file.empty()) {
        // Taking the bytes out of `_file` ensures a single attempt at decoding, even for a damaged
        // image. The temporary string lives until the end of the statement, long enough for the
        // decoder.
        _pixels = DecodeImage(AsBytes(std::exchange(_file, {})));
        if (_pixels.empty()) log::Error("The image {} is damaged", path());
        // Damaged images become transparent, so the pixel count still matches the size that was
        // measured.
        _pixels.resize(static_cast<std::size_t>(_width) * _height, kClear);
    }
    return _pixels;
}

Color32* Texture::EditBlock(int x, int y, int width, int height, std::size_t given) {
    // Subtracting from the side, rather than adding to `x`, cannot overflow once `x` is known not
    // to be negative. At x = 500 in a texture 512 wide, a width of 12 fits and 13 does not.
    const bool fits = x >= 0 && y >= 0 && width >= 0 && height >= 0 && width <= _width - x && height <= _height - y;
    // `pixels()` also decodes a waiting file, so that the edit lands on its image. Textures
    // without pixels, such as SVGs and render textures, are refused. Nothing is stamped before the
    // checks pass.
    if (pixels().empty() || !fits || given < static_cast<std::size_t>(width) * height) {
        throw std::out_of_range("The pixels do not fit the texture");
    }
    std::fill_n(_rowRevisions.begin() + y, height, ++_revision);
    return _pixels.data() + y * _width + x;
}

void Texture::SetPixels(int x, int y, int width, int height, std::span<const Color32> pixels) {
    Color32* block = EditBlock(x, y, width, height, pixels.size());
    // The source rows are packed `width` apart, those of the texture `_width` apart.
    for (int row = 0; row < height; ++row) std::copy_n(pixels.begin() + row * width, width, block + row * _width);
}

void Texture::SetAlpha(int x, int y, int width, int height, std::span<const std::uint8_t> alpha) {
    Color32* block = EditBlock(x, y, width, height, alpha.size());
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            block[row * _width + column] = {.a = alpha[row * width + column]};
    }
}

// Trims unchanged rows from both ends, so unchanged ones in between stay in: changes to rows 2 and
// 7 give [2, 8). With no change the range is empty.
std::pair<int, int> Texture::RowsChangedSince(int revision) const {
    int first = 0;
    int end = _height;
    while (first < end && _rowRevisions[first] <= revision) ++first;
    while (first < end && _rowRevisions[end - 1] <= revision) --end;
    return {first, end};
}

bool Texture::LoadRawData(std::span<const std::uint8_t> bytes, TextureFormat format) {
    std::vector<Color32> pixels;
    const auto unpack = [&](std::size_t stride, auto read) {
        const std::size_t count = static_cast<std::size_t>(_width) * _height;
        // Leaving `pixels` empty signals failure. Surplus bytes are ignored, and rows keep their
        // order, so the first one given is the bottom one.
        if (bytes.size() < count * stride) return;
        for (std::size_t index = 0; index < count; ++index) pixels.push_back(read(&bytes[index * stride]));
    };
    switch (format) {
        case TextureFormat::RGBA32: unpack(4, [](auto* at) { return Color32{at[0], at[1], at[2], at[3]}; }); break;
        case TextureFormat::ARGB32: unpack(4, [](auto* at) { return Color32{at[1], at[2], at[3], at[0]}; }); break;
        case TextureFormat::RGB24: unpack(3, [](auto* at) { return Color32{at[0], at[1], at[2]}; }); break;
        case TextureFormat::Alpha8: unpack(1, [](auto* at) { return Color32{.a = at[0]}; }); break;
        case TextureFormat::PVRTC_RGBA4: pixels = DecodePvrtc(bytes, _width, _height); break;
    }
    if (pixels.empty()) return false;
    // Only now is the old content dropped, so a failure above leaves the texture as it was.
    SetSize(_width, _height);
    _pixels = std::move(pixels);
    return true;
}

bool Texture::LoadImage(std::span<const std::uint8_t> bytes) {
    const auto size = MeasureImage(bytes);
    std::vector<Color32> pixels = size ? DecodeImage(bytes) : std::vector<Color32>();
    if (pixels.empty()) return false;
    SetSize(size->x, size->y);
    _pixels = std::move(pixels);
    return true;
}

std::string Texture::EncodePng() const {
    std::string png;
    if (pixels().empty()) return png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
    };
    const int upwards = -_width * static_cast<int>(sizeof(Color32));
    // PNG rows go from the top down, so writing starts at the last row and steps back: -1024 bytes
    // a row for a width of 256.
    stbi_write_png_to_func(append, &png, _width, _height, 4, &_pixels[(_height - 1) * _width], upwards);
    return png;
}

std::unique_ptr<Asset> Texture::ReadBitmapFile(std::string bytes) {
    const auto size = MeasureImage(AsBytes(bytes));
    if (!size) throw DataError(fmt::format("expected a PNG or JPEG image of at most {} pixels a side", kMaxSide));
    auto texture = std::make_unique<Texture>();
    texture->SetSize(size->x, size->y);
    // Must follow `SetSize`, which clears `_file`. Damage beyond the header comes to light in
    // `pixels()`, as a logged error rather than a `DataError`.
    texture->_file = std::move(bytes);
    return texture;
}

std::unique_ptr<Asset> Texture::ReadSvgFile(std::string text) {
    std::string_view tag = std::string_view(text).substr(std::min(text.find("<svg"), text.size()));
    tag = tag.substr(0, tag.find('>'));
    const auto box = NumbersOf(tag, "viewBox");
    const auto side = [&](std::string_view attribute, std::size_t boxIndex) {
        const auto given = NumbersOf(tag, attribute);
        // The attribute wins over the viewBox, whose four numbers are left, top, width and height;
        // hence the indices 2 and 3 below.
        const float length = !given.empty() ? given[0] : box.size() == 4 ? box[boxIndex] : 0.0f;
        if (length < 1.0f) throw DataError("expected an <svg> element with a width and a height, or a viewBox");
        return RoundToInt(length);
    };

    auto texture = std::make_unique<Texture>();
    texture->SetSize(side("width", 2), side("height", 3));
    if (const auto border = NumbersOf(tag, "data-border"); !border.empty()) {
        if (border.size() != 1 && border.size() != 4) throw DataError("data-border takes one number or four");
        // With one number the remainder is always 0, so it serves all four edges.
        for (int edge = 0; edge < 4; ++edge) texture->border[edge] = border[edge % border.size()];
    }
    // `tag` is a view into `text`, so the text may move only after the last attribute is read.
    texture->_file = std::move(text);
    texture->_isSvg = true;
    return texture;
}

}  // namespace engine
