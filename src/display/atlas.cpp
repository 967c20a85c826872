/*
 * Packs pictures into one texture and returns where each lies, in texture coordinates. `Find`
 * looks for an entry that still serves; failing that, `Allocate` reserves room on a shelf, and
 * `Write` uploads the pixels with a border. Shelves only ever fill up, and `Clear` alone gives
 * room back. It makes every rectangle handed out before it stale, which is why `Tidy` belongs
 * between pictures.
 */
#include "display/atlas.h"

#include <algorithm>

#include "display/bitmap.h"
#include "engine/graphics/texture.h"

namespace display {
namespace {

using engine::Rect;
using engine::Vec2;

constexpr glm::ivec2 kSize{4096, 2048};
// Also guarantees that a picture with its border fits the width of an empty shelf, which
// `Allocate` does not check when it adds one.
constexpr int kLongestSide = 1024;
constexpr int kSmallestSvgWidth = 12;
/// If what is shown simply does not fit, starting afresh for every picture would be worse than a few more draw calls.
constexpr int kPicturesBetweenClearings = 300;

/// How far a drawing of an SVG may be from the width wanted, and still look sharp.
constexpr float kMostEnlarged = 1.04f;
constexpr float kMostShrunk = 1.5f;
/// An SVG that has outgrown its drawing is likely to go on growing.
constexpr float kRoomToGrow = 1.25f;

Rect TexelsOf(glm::ivec2 corner, glm::ivec2 size) {
    return Rect::FromCorners(Vec2(corner) / Vec2(kSize), Vec2(corner + size) / Vec2(kSize));
}

}  // namespace

Atlas::Atlas() : _texture(gl::MakeTexture(kSize, GL_RGBA8)) { Clear(); }

void Atlas::Clear() {
    _shelves.clear();
    _entries.clear();
    _picturesSinceClearing = 0;
    _isFull = false;

    // Allocation cannot fail here, because the shelves have just been emptied. The white pixel has
    // no entry in `_entries`, so each clearing must write it anew.
    const Entry white{*Allocate({1, 1}), {1, 1}};
    Write(white, {white.size, {engine::Color32()}}, 0);
    _white = TexelsOf(white.corner, white.size);
}

void Atlas::Tidy() {
    // Both conditions must hold, so a full atlas is cleared at the 301st picture at the earliest.
    if (++_picturesSinceClearing > kPicturesBetweenClearings && _isFull) Clear();
}

std::optional<Rect> Atlas::Find(const engine::Texture& texture, int svgWidth) {
    // Widths below 12 are treated as 12, so tiny sizes share a drawing and the width is never
    // zero.
    return texture.svg().empty() ? FindPixels(texture) : FindSvg(texture, std::max(svgWidth, kSmallestSvgWidth));
}

std::optional<Rect> Atlas::FindSvg(const engine::Texture& texture, int width) {
    std::vector<Entry>& drawings = _entries[texture];
    const Entry* best = nullptr;
    bool isGrowing = false;
    for (const Entry& drawing : drawings) {
        const float zoom = static_cast<float>(width) / static_cast<float>(drawing.svgWidth);
        // For a width of 100, drawings about 97 to 150 wide will serve.
        const bool serves = zoom <= kMostEnlarged && zoom >= 1.0f / kMostShrunk;
        // The smallest drawing that serves needs the least shrinking.
        if (serves && (!best || drawing.svgWidth < best->svgWidth)) best = &drawing;
        // With a drawing of 90 and a wanted width of 100, the zoom is 1.11, so the new one is made
        // 125 wide. That then serves up to 130.
        isGrowing |= zoom > 1.0f && zoom < kRoomToGrow;
    }
    if (best) return TexelsOf(best->corner, best->size);

    const Vec2 wanted =
        texture.size() * (static_cast<float>(width) * (isGrowing ? kRoomToGrow : 1.0f) / texture.size().x);
    if (std::max(wanted.x, wanted.y) > kLongestSide) return std::nullopt;
    // The bitmap's size is known only once it is drawn, so a spare pixel each way allows for
    // rounding.
    const auto corner = Allocate(glm::ivec2(glm::ceil(wanted)) + 1);
    if (!corner) return std::nullopt;

    const Bitmap bitmap = Bitmap::FromSvg(texture, engine::RoundToInt(wanted.x));
    Write(drawings.emplace_back(Entry{*corner, bitmap.size, texture.revision(), engine::RoundToInt(wanted.x)}), bitmap,
          0);
    return TexelsOf(*corner, bitmap.size);
}

std::optional<Rect> Atlas::FindPixels(const engine::Texture& texture) {
    const glm::ivec2 size{texture.width(), texture.height()};
    if (std::max(size.x, size.y) > kLongestSide || texture.pixels().empty()) return std::nullopt;

    std::vector<Entry>& entries = _entries[texture];
    // Pixel textures have at most one entry. A change of size takes a new place, and the old one
    // stays occupied until the next clearing.
    if (entries.empty() || entries.front().size != size) {
        const auto corner = Allocate(size);
        if (!corner) return std::nullopt;
        entries = {{*corner, size}};
    }
    Entry& entry = entries.front();
    if (entry.revision != texture.revision()) {
        // Swaps in the new revision while asking what changed since the old one, so only those
        // rows are uploaded.
        const auto [first, end] = texture.RowsChangedSince(std::exchange(entry.revision, texture.revision()));
        if (first < end) Write(entry, Bitmap::FromRows(texture, first, end), first);
    }
    return TexelsOf(entry.corner, size);
}

std::optional<glm::ivec2> Atlas::Allocate(glm::ivec2 size) {
    size += 2;  // A border of one pixel.
    const auto fits = [&](const Shelf& shelf) { return shelf.height >= size.y && shelf.used + size.x <= kSize.x; };
    // Shelves twice as high as the picture or more are passed over at first, so that low pictures
    // do not use up tall shelves.
    auto shelf =
        std::ranges::find_if(_shelves, [&](const Shelf& each) { return fits(each) && each.height < size.y * 2; });
    if (shelf == _shelves.end()) {
        const int top = _shelves.empty() ? 0 : _shelves.back().bottom + _shelves.back().height;
        // Rounds up to a multiple of 16, so that pictures of similar height can share a shelf: 33
        // with its border becomes 48.
        const int height = (size.y + 15) / 16 * 16;
        // New shelves go at the end, which keeps `back()` the topmost. Once there is no height
        // left, any shelf with room will do, however wasteful.
        shelf = top + height <= kSize.y ? _shelves.insert(shelf, {top, height}) : std::ranges::find_if(_shelves, fits);
    }
    if (shelf == _shelves.end()) {
        _isFull = true;
        return std::nullopt;
    }
    // Returns the corner inside the border: with 100 used on a shelf at 32, a picture 30 wide gets
    // (101, 33) and `used` becomes 132.
    return glm::ivec2(std::exchange(shelf->used, shelf->used + size.x), shelf->bottom) + 1;
}

// The outermost pixels are repeated in the border, so that filtering never reaches a neighbour.
void Atlas::Write(const Entry& entry, const Bitmap& rows, int firstRow) {
    // Border rows are added only where these rows touch the picture's edge. Rows 4 to 6 of 10 get
    // none, while all 10 are uploaded as 12, starting one below the corner.
    const int below = firstRow == 0 ? 1 : 0;
    const int above = firstRow + rows.size.y == entry.size.y ? 1 : 0;
    Bitmap bordered{rows.size + glm::ivec2(2, below + above)};
    for (int row = -below; row < rows.size.y + above; ++row) {
        const auto line =
            std::span(rows.pixels).subspan(std::clamp(row, 0, rows.size.y - 1) * rows.size.x, rows.size.x);
        bordered.pixels.push_back(line.front());
        bordered.pixels.insert(bordered.pixels.end(), line.begin(), line.end());
        bordered.pixels.push_back(line.back());
    }
    gl::Bind(gl::Unit::Upload, _texture);
    bordered.Upload(entry.corner + glm::ivec2(-1, firstRow - below));
}

}  // namespace display
