/*
 * Loads textures from image files and raw data, and checks both what they hold and what is
 * refused. Files that cannot be read throw a DataError, while the loading methods of an existing
 * texture return false. Further tests cover the tracking of changed rows and the decoding of
 * compressed blocks.
 */
#include "engine/graphics/texture.h"

#include "engine/core/data_error.h"
#include "engine/scene/assets.h"
#include "support/test_world.h"

namespace engine {
namespace {

using testing::ElementsAreArray;
using TextureTest = support::WorldTest;

TEST_F(TextureTest, AnImageFileIsATextureAndASprite) {
    const Color32 pixels[] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    Texture original(1, 3);
    original.SetPixels(pixels);
    world.AddFile("art/Column.png", original.EncodePng());
    // The size comes from the viewBox; stroke-width must not be taken for a width.
    world.AddFile("art/Frame.svg",
                  R"(<?xml version="1.0"?><svg stroke-width="3" viewBox="0 0 48 24" data-border="1 2 3 4"/>)");

    EXPECT_THAT(assets::Load<Sprite>("art/Column")->texture->pixels(), ElementsAreArray(pixels));
    EXPECT_EQ(assets::Load<Sprite>("art/Frame")->size(), Vec2(48, 24));
    EXPECT_EQ(assets::Load<Sprite>("art/Frame")->border, Vec4(1, 2, 3, 4));
}

TEST_F(TextureTest, BrokenInputIsRefused) {
    world.AddFile("art/Fake.png", "GIF89a");
    world.AddFile("art/Sizeless.svg", "<svg width=");
    EXPECT_THROW(assets::Load<Texture>("art/Fake"), DataError);
    EXPECT_THROW(assets::Load<Texture>("art/Sizeless"), DataError);

    Texture texture(8, 8);
    const std::string png = Texture(2, 2).EncodePng();
    // The PNG signature and header chunk take 33 bytes, so the cut comes after a valid header but
    // before the end of the image.
    const std::vector<std::uint8_t> cutShort(png.begin(), png.begin() + 45);
    EXPECT_FALSE(texture.LoadImage(cutShort));
    // 8 * 8 pixels need 192 bytes as RGB24 and 32 at four bits each, so 45 and 31 are too few.
    EXPECT_FALSE(texture.LoadRawData(cutShort, TextureFormat::RGB24));
    EXPECT_FALSE(texture.LoadRawData(std::span(cutShort).first(31), TextureFormat::PVRTC_RGBA4));
    // Column 6 plus a width of 3 goes past the texture's 8 columns.
    EXPECT_THROW(texture.SetAlpha(6, 0, 3, 1, cutShort), std::out_of_range);
    EXPECT_EQ(texture.pixels().size(), 64u);
}

TEST_F(TextureTest, KnowsWhichRowsChanged) {
    Texture texture(4, 10);
    const std::uint8_t alpha[] = {1, 2};
    const int atFirst = texture.revision();
    texture.SetAlpha(0, 2, 1, 2, alpha);
    const int between = texture.revision();
    texture.SetAlpha(1, 7, 2, 1, alpha);
    // The result is one range with an exclusive end that spans both changes: rows 2 to 3 and row 7
    // give (2, 8), including the untouched rows between them.
    EXPECT_EQ(texture.RowsChangedSince(atFirst), std::pair(2, 8));
    EXPECT_EQ(texture.RowsChangedSince(between), std::pair(7, 8));
}

TEST_F(TextureTest, CompressedBlocksChooseBetweenTheirColours) {
    std::vector<std::uint8_t> blocks;
    for (const std::uint8_t choice :
         {0x00, 0xff, 0x00, 0x00}) {  // Red and blue; the second block lies above the first.
        // Eight bytes describe a block of 4 * 4 pixels: four bytes of choices, then the two
        // colours that the blocks share.
        blocks.insert(blocks.end(), {choice, choice, choice, choice, 0x00, 0xfc, 0x1f, 0x80});
    }
    Texture texture(8, 8);
    ASSERT_TRUE(texture.LoadRawData(blocks, TextureFormat::PVRTC_RGBA4));
    // Index 5 is column 5 of the bottom row, in a red block; 5 * 8 is column 0 of row 5, in the
    // blue one.
    EXPECT_EQ(texture.pixels()[5], (Color32{255, 0, 0}));
    EXPECT_EQ(texture.pixels()[5 * 8], (Color32{0, 0, 255}));
}

}  // namespace
}  // namespace engine
