/*
 * Decodes PVRTC data at four bits a pixel into rows of colours. Every pixel blends the two colours
 * of the four nearest blocks and then mixes the pair by the two bits that its own block holds for
 * it.
 */
#include "engine/graphics/pvrtc.h"

#include <algorithm>
#include <bit>

namespace engine {
namespace {

constexpr int kBlockSide = 4;
constexpr std::size_t kBlockBytes = 8;

/// Two colours, and for each of its pixels two bits that choose between them.
struct Block {
    Vec4 low, high;
    std::uint32_t modulation;
    bool hasPunchThrough;
};

float Channel(std::uint32_t word, int shift, int bits) {
    const std::uint32_t full = (1u << bits) - 1;
    return static_cast<float>(word >> shift & full) / static_cast<float>(full);
}

/// The first colour of a block gives up the lowest bit of its blue to the mode.
Vec4 UnpackColor(std::uint32_t word, int lostBits) {
    // The top bit marks an opaque colour with five bits a channel. Without it there are four bits
    // a channel and three for alpha.
    if (word & 0x8000) return {Channel(word, 10, 5), Channel(word, 5, 5), Channel(word, lostBits, 5 - lostBits), 1.0f};
    // Three bits of alpha widen to four with a zero at the end, so the highest is 14/15.
    const float alpha = Channel(word, 12, 3) * 14.0f / 15.0f;
    return {Channel(word, 8, 4), Channel(word, 4, 4), Channel(word, lostBits, 4 - lostBits), alpha};
}

Block ReadBlock(const std::uint8_t* at) {
    const auto half = [&](int offset) { return static_cast<std::uint32_t>(at[offset] | at[offset + 1] << 8); };
    return {UnpackColor(half(4), 1), UnpackColor(half(6), 0), half(0) | half(2) << 16, (at[4] & 1) != 0};
}

/// Blocks are stored in Morton order, as far as the shorter side has bits.
std::size_t BlockIndex(int x, int y, int shorterSide) {
    std::size_t index = 0;
    int bit = 0;
    // The bits of y take the even places and those of x the odd: block (1, 0) has index 2, and (0,
    // 1) has index 1.
    for (; 1 << bit < shorterSide; ++bit) index |= (y >> bit & 1) << 2 * bit | (x >> bit & 1) << (2 * bit + 1);
    // The longer side's remaining bits go on top; the shorter side has none left, so the two can
    // be joined. In 8 by 4 blocks, (5, 1) gives 3 + 16 = 19.
    return index | static_cast<std::size_t>((x | y) >> bit) << 2 * bit;
}

}  // namespace

std::vector<Color32> DecodePvrtc(std::span<const std::uint8_t> bytes, int width, int height) {
    // The format stores at least two blocks each way, so a 4 by 4 image still takes 32 bytes.
    const int columns = std::max(width / kBlockSide, 2);
    const int rows = std::max(height / kBlockSide, 2);
    // The masks and the Morton order below rely on powers of two. An empty result means failure.
    if (!std::has_single_bit<unsigned>(width) || !std::has_single_bit<unsigned>(height)) return {};
    if (bytes.size() < columns * rows * kBlockBytes) return {};
    const auto blockAt = [&](int x, int y) {
        // The masks wrap round the edges: with four columns, -1 becomes 3.
        return ReadBlock(&bytes[BlockIndex(x & (columns - 1), y & (rows - 1), std::min(columns, rows)) * kBlockBytes]);
    };

    std::vector<Color32> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Block own = blockAt(x / kBlockSide, y / kBlockSide);
            // Pixels run row by row from the lowest bits: x = 1, y = 2 in a block reads from bit
            // 18.
            const std::uint32_t code = own.modulation >> 2 * (y % kBlockSide * kBlockSide + x % kBlockSide) & 3;
            constexpr float kWeights[2][4] = {{0.0f, 0.375f, 0.625f, 1.0f}, {0.0f, 0.5f, 0.5f, 1.0f}};

            // Both colours blend between the middles of the four nearest blocks.
            const Vec2 place = (Vec2(x, y) - 2.0f) / static_cast<float>(kBlockSide);
            Vec4 color;
            for (const Vec2& step : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
                // A block's middle is at its pixel 2, where it counts fully. Pixel 0 has place
                // -0.5 and takes half from the block before.
                const Vec2 corner = glm::floor(place) + step;
                const Vec2 share = 1.0f - glm::abs(place - corner);
                const Block block = blockAt(RoundToInt(corner.x), RoundToInt(corner.y));
                color += glm::mix(block.low, block.high, kWeights[own.hasPunchThrough][code]) * share.x * share.y;
            }
            // In this mode code 2 makes the pixel fully transparent, while its colour is still the
            // even mix.
            const bool isHole = own.hasPunchThrough && code == 2;
            pixels.push_back(Color32::From({color.r, color.g, color.b, isHole ? 0.0f : color.a}));
        }
    }
    return pixels;
}

}  // namespace engine
