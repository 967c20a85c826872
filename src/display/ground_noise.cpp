/*
 * Computes a repeating 256 by 256 noise tile on the processor and uploads it as a texture. Four
 * octaves of different fineness share one seeded random sequence, and each pixel mixes them into
 * two channels.
 */
#include "display/ground_noise.h"

#include "display/bitmap.h"
#include "engine/core/random.h"

namespace display {
namespace {

using namespace engine;

constexpr int kSide = 256;

/// Gradient noise from about -0.5 to 0.5 that repeats with the tile.
class Octave {
public:
    // One unit slope for each corner of the grid. There is no extra row or column, because At
    // wraps round.
    Octave(int cells, Random& random) : _cells(cells), _slopes(cells * cells) {
        for (Vec2& slope : _slopes) slope = Normalized(random.InsideUnitCircle());
    }

    float At(Vec2 share) const {
        const Vec2 place = share * static_cast<float>(_cells);
        const glm::ivec2 cell = place;
        const auto corner = [&](int x, int y) {
            // The remainder makes the tile seamless: with 5 cells, the right corner of cell 4 uses
            // the slope of column 0.
            return Dot(_slopes[(cell.y + y) % _cells * _cells + (cell.x + x) % _cells],
                       place - Vec2(cell.x + x, cell.y + y));
        };
        // The weights flatten out at both ends, so no creases show along the cell borders.
        const Vec2 t = glm::smoothstep(0.0f, 1.0f, place - Vec2(cell));
        return Lerp(Lerp(corner(0, 0), corner(1, 0), t.x), Lerp(corner(0, 1), corner(1, 1), t.x), t.y);
    }

private:
    int _cells;
    std::vector<Vec2> _slopes;
};

}  // namespace

gl::Texture MakeGroundNoise() {
    // The fixed seed gives the same tile every time; reordering the octaves would change it.
    Random random(7);
    const Octave broad(5, random), middling(13, random), ragged(37, random), grain(90, random);
    Bitmap bitmap{{kSide, kSide}};
    for (int index = 0; index < kSide * kSide; ++index) {
        const Vec2 at = Vec2(index % kSide, index / kSide) / float{kSide};
        const float patches = 0.5f + 0.6f * broad.At(at) + 0.3f * middling.At(at) + 0.14f * ragged.At(at);
        // Swapping the coordinates keeps the shading from following the patches.
        const float shading = 0.5f + 0.12f * middling.At({at.y, at.x}) + 0.06f * grain.At(at);
        bitmap.pixels.push_back(Color32::From({patches, shading}));
    }
    gl::Texture texture = gl::MakeTexture(bitmap.size, GL_RGBA8, GL_REPEAT);
    bitmap.Upload({});
    return texture;
}

}  // namespace display
