#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "display/gl.h"
#include "engine/core/ref.h"

namespace engine {
class Texture;
}

namespace display {

struct Bitmap;

/// One large texture that holds the sprites and glyph pages in use, so that a whole canvas can be one draw call.
class Atlas {
public:
    Atlas();

    GLuint texture() const { return _texture; }
    /// Solid white, for plain colour.
    engine::Rect white() const { return _white; }

    /// Where the texture lies, brought up to date; an SVG is drawn about `svgWidth` wide. None if it is too large, is a
    /// render texture or finds no room.
    std::optional<engine::Rect> Find(const engine::Texture& texture, int svgWidth);

    /// Call between pictures. If it has run out of room it starts afresh, which drops what is no longer shown.
    void Tidy();

private:
    struct Entry {
        glm::ivec2 corner;
        glm::ivec2 size;
        int revision;
        int svgWidth;
    };

    struct Shelf {
        int bottom;
        int height;
        int used = 0;
    };

    void Clear();
    std::optional<engine::Rect> FindSvg(const engine::Texture& texture, int width);
    std::optional<engine::Rect> FindPixels(const engine::Texture& texture);
    std::optional<glm::ivec2> Allocate(glm::ivec2 size);
    void Write(const Entry& entry, const Bitmap& rows, int firstRow);

    gl::Texture _texture;
    engine::Rect _white;
    std::vector<Shelf> _shelves;
    std::unordered_map<engine::Ref<const engine::Texture>, std::vector<Entry>> _entries;
    int _picturesSinceClearing = 0;
    bool _isFull = false;
};

}  // namespace display
