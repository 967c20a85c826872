/*
 * Checks scaling, rotation and loading of pictures on images small enough to work out by hand.
 * Pixels are told apart by their red value alone: one helper builds an image from a row of reds
 * and the other reads them back for comparison. Refused input must give no result and one logged
 * error for each call.
 */
#include "framework/helpers/texture_utility.h"

#include "support/test_world.h"

namespace kestrelfall {
namespace {

using namespace TextureTransformUtility;
using testing::ElementsAre;

using TextureUtilityTest = support::WorldTest;

Pixels WithReds(int width, std::initializer_list<std::uint8_t> reds) {
    // The height follows from the count, so the number of reds must be a multiple of the width.
    Pixels pixels{{}, width, static_cast<int>(reds.size()) / width};
    for (const std::uint8_t red : reds) pixels.colors.push_back({red});
    return pixels;
}

std::vector<int> Reds(const Pixels& pixels) {
    std::vector<int> reds;
    for (const engine::Color32 color : pixels.colors) reds.push_back(color.r);
    return reds;
}

TEST_F(TextureUtilityTest, ScalesByPointOrBlend) {
    const Pixels square = WithReds(2, {0, 100, 200, 100});
    EXPECT_THAT(Reds(*PointScalePixels(square, 4, 2)), ElementsAre(0, 0, 100, 100, 200, 200, 100, 100));
    // Samples lie (2 - 1) / 4 = 0.25 apart across and (2 - 1) / 2 = 0.5 down. The first row
    // therefore gives 0, 25, 50, 75 and stops short of 100, while the second lies halfway between
    // the rows: 0 and 200 give 100, 25 and 175 give 100, and so on.
    EXPECT_THAT(Reds(*BilinearScalePixels(square, 4, 2)), ElementsAre(0, 25, 50, 75, 100, 100, 100, 100));
    // A single column has no neighbour to blend with, so it must be used for both sides.
    EXPECT_THAT(Reds(*BilinearScalePixels(WithReds(1, {9}), 2, 1)), ElementsAre(9, 9));
    EXPECT_FALSE(PointScalePixels(square, 0, 2));
    EXPECT_THAT(world.log.TakeErrors(), ElementsAre("Invalid scale size."));
}

TEST_F(TextureUtilityTest, ARotatedPictureGetsACanvasThatHoldsIt) {
    const Pixels strip = WithReds(4, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Reds(RotatePixels(strip, 0.0f)), Reds(strip));
    const Pixels upright = RotatePixels(strip, 90.0f);
    EXPECT_EQ(std::pair(upright.width, upright.height), std::pair(2, 4));
    // At 45 degrees the corner of the larger canvas lies outside the picture and stays
    // transparent.
    EXPECT_EQ(RotatePixels(Pixels::Of(engine::Texture(10, 10)), 45.0f).colors.front().a, 0);
}

TEST_F(TextureUtilityTest, ThePvrLoaderTrustsNoNumberInItsHeader) {
    const auto load = [](std::uint32_t width, std::uint32_t metadataSize, std::size_t fileSize) {
        // The header takes 13 words, or 52 bytes. With 4 bytes of metadata the pixels begin at
        // byte 56, so word 14 is the first pixel and word 15 the second, and two pixels of 4 bytes
        // end exactly at 64.
        std::array<std::uint32_t, 16> words{};
        words[6] = 1;
        words[7] = width;
        words[12] = metadataSize;
        words[15] = 0x04030201;
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(words.data()), fileSize);
        return TextureUtility::LoadPVRTexture(bytes, engine::TextureFormat::RGBA32);
    };
    EXPECT_EQ(load(2, 4, 64)->pixels()[1], (engine::Color32{1, 2, 3, 4}));
    // In turn: one byte less than the header, one byte less than the pixels, a metadata size that
    // would wrap to 51 if added to 52 in 32 bits, a width whose size in bytes would wrap to 0, and
    // no width.
    EXPECT_FALSE(load(2, 4, 51) || load(2, 4, 63) || load(2, 0xFFFFFFFF, 64) || load(0x80000000, 4, 64) ||
                 load(0, 4, 64));
    EXPECT_THAT(world.log.TakeErrors(), testing::SizeIs(5));
}

TEST_F(TextureUtilityTest, DecodesAnImageFromBase64) {
    const auto texture = TextureUtility::CreateTextureFromBase64String(
        "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAAAAADRSSBWAAAAC0lEQVR4nGNgPwEAANkA0NemIjwAAAAASUVORK5CYII=");
    ASSERT_TRUE(texture);
    EXPECT_THAT(Reds(Pixels::Of(*texture)), ElementsAre(7, 200));
    EXPECT_FALSE(TextureUtility::CreateTextureFromBase64String("not*base64"));
    // This is valid base64, but its three bytes are not an image.
    EXPECT_FALSE(TextureUtility::CreateTextureFromBase64String("QUJD"));
    EXPECT_THAT(world.log.TakeErrors(), testing::SizeIs(2));
}

}  // namespace
}  // namespace kestrelfall
