/*
 * Turns textures and SVG text into tightly packed pixels with premultiplied alpha, and uploads
 * them to the bound OpenGL texture. Both sources pass through `AppendPremultiplied`, so they blend
 * and filter alike.
 */
#include "display/bitmap.h"

#include <SDL_image.h>

#include <algorithm>
#include <memory>

#include "display/gl.h"
#include "engine/core/log.h"
#include "engine/graphics/texture.h"

namespace display {
namespace {

using engine::Color32;

void AppendPremultiplied(std::vector<Color32>& to, std::span<const Color32> pixels) {
    const std::size_t start = to.size();
    to.resize(start + pixels.size());
    std::ranges::transform(pixels, to.data() + start, [](Color32 pixel) {
        // Adding 127 rounds to the nearest: 200 at an alpha of 128 gives 100, and full alpha
        // leaves a channel unchanged.
        const auto scaled = [&](int channel) { return static_cast<std::uint8_t>((channel * pixel.a + 127) / 255); };
        return Color32{scaled(pixel.r), scaled(pixel.g), scaled(pixel.b), pixel.a};
    });
}

}  // namespace

Bitmap Bitmap::FromRows(const engine::Texture& texture, int first, int end) {
    Bitmap bitmap{{texture.width(), end - first}};
    AppendPremultiplied(bitmap.pixels,
                        texture.pixels().subspan(first * texture.width(), (end - first) * texture.width()));
    return bitmap;
}

Bitmap Bitmap::FromSvg(const engine::Texture& texture, int width) {
    SDL_RWops* text = SDL_RWFromConstMem(texture.svg().data(), static_cast<int>(texture.svg().size()));
    // A height of 0 lets SDL_image keep the proportions. The stream reads the texture's text in
    // place and is not closed by the loader, hence the close below.
    const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(IMG_LoadSizedSVG_RW(text, width, 0),
                                                                       SDL_FreeSurface);
    SDL_RWclose(text);
    if (!surface || surface->w < 1 || surface->h < 1) {
        engine::log::Error("The image {} cannot be drawn: {}", texture.path(), SDL_GetError());
        // One transparent pixel stands in, so callers always have something to upload.
        return {{1, 1}, {{0, 0, 0, 0}}};
    }

    // Rounding may add an empty column or row, which would shift the picture.
    const int height = engine::RoundToInt(static_cast<float>(width) * texture.size().y / texture.size().x);
    // Never exceeds the surface, so the copy stays within its pixels. A very flat picture, 100 by
    // 2 drawn 12 wide, rounds to a height of 0 and is given 1.
    Bitmap bitmap{{std::min(surface->w, width), std::clamp(height, 1, surface->h)}};
    // SDL stores the top row first, so the rows are appended in reverse to put the bottom one
    // first. `pitch` is in bytes and may include padding.
    for (int row = bitmap.size.y - 1; row >= 0; --row) {
        const void* start = static_cast<const char*>(surface->pixels) + row * surface->pitch;
        AppendPremultiplied(bitmap.pixels,
                            {static_cast<const Color32*>(start), static_cast<std::size_t>(bitmap.size.x)});
    }
    return bitmap;
}

void Bitmap::Upload(glm::ivec2 corner) const {
    // Pixels of four bytes keep each row aligned to OpenGL's default of four, whatever the width.
    glTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

}  // namespace display
