/*
 * Keeps one device texture for each engine texture asked for, and makes it again only when it has
 * gone stale. `Get` sends render textures to `TargetOf`, and checks and if need be redraws the
 * copies of all others. Both maps are keyed by references to the originals, which is how `Sweep`
 * can tell what has outlived them.
 */
#include "display/texture_store.h"

#include <algorithm>
#include <bit>

#include "display/bitmap.h"
#include "engine/graphics/texture.h"

namespace display {
namespace {

constexpr int kSmallestSvgWidth = 256;
constexpr float kLongestSvgSide = 2048.0f;
/// An SVG that is being enlarged is drawn again only once it is this much too small.
constexpr float kSvgSlack = 1.2f;
constexpr int kMaxLevels = 4;

}  // namespace

GLuint TextureStore::Get(const engine::Texture& texture, int svgWidth) {
    if (const auto* target = dynamic_cast<const engine::RenderTexture*>(&texture)) return TargetOf(*target).texture;

    const bool isSvg = !texture.svg().empty();
    const float widest = kLongestSvgSide * std::min(1.0f, texture.size().x / texture.size().y);
    // An SVG's width is raised to at least 256, then cut so that its longer side stays within
    // 2048: a 100 by 400 image gets at most 512. Other images get 0, which always counts as sharp.
    svgWidth =
        isSvg ? std::min(std::max({svgWidth, texture.width(), kSmallestSvgWidth}), engine::CeilToInt(widest)) : 0;

    Copy& copy = _copies[texture];
    // A copy drawn 256 wide serves requests up to 307, and being asked for less is no reason to
    // redraw.
    const bool isSharp = static_cast<float>(svgWidth) <= static_cast<float>(copy.svgWidth) * kSvgSlack;
    if (copy.revision == texture.revision() && isSharp) return copy.texture;

    const Bitmap bitmap = isSvg ? Bitmap::FromSvg(texture, svgWidth) : Bitmap::FromRows(texture, 0, texture.height());
    // A side of 1024 could have 11 levels and gets 4; a side of 2 gets 2.
    const int levels = std::min<int>(std::bit_width<unsigned>(std::max(bitmap.size.x, bitmap.size.y)), kMaxLevels);
    copy = {gl::MakeTexture(bitmap.size, GL_RGBA8, GL_REPEAT, levels), texture.revision(), svgWidth};
    bitmap.Upload({});
    // Works on whichever texture is bound, so the new one must still be bound here.
    glGenerateMipmap(GL_TEXTURE_2D);
    return copy.texture;
}

namespace {

/// Each is colour-renderable on every device of ours.
GLenum DeviceFormatOf(engine::RenderTextureFormat format) {
    using enum engine::RenderTextureFormat;
    switch (format) {
        case RGB565: return GL_RGB565;
        case ARGB4444: return GL_RGBA4;
        case ARGB1555: return GL_RGB5_A1;
        case ARGB32: break;
    }
    return GL_RGBA8;
}

}  // namespace

gl::Target& TextureStore::TargetOf(const engine::RenderTexture& texture) {
    const glm::ivec2 size{texture.width(), texture.height()};
    const GLenum format = DeviceFormatOf(texture.format());
    if (const auto found = _targets.find(texture);
        found != _targets.end() && found->second.size == size && found->second.format == format) {
        return found->second;
    }
    GLint drawnInto = 0;  // This may be called in the middle of a pass.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawnInto);
    // Assigning in place keeps earlier references valid, though they now see the new target.
    gl::Target& target = _targets.insert_or_assign(texture, gl::Target(size, format)).first->second;
    glBindFramebuffer(GL_FRAMEBUFFER, drawnInto);
    return target;
}

void TextureStore::Sweep() {
    const auto isOrphan = [](const auto& entry) { return !entry.first; };
    std::erase_if(_copies, isOrphan);
    std::erase_if(_targets, isOrphan);
}

}  // namespace display
