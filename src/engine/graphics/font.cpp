/*
 * Places the glyphs of a text with HarfBuzz and turns single glyphs into distance fields with
 * FreeType. Both libraries read the same file, which is opened by the first call that needs it and
 * then kept. The glyph ids that `Shape` and `FindGlyph` give are what `Rasterise` takes; `Shape`
 * measures in ems, `Rasterise` in texels. The const methods share one face, with a single glyph
 * slot and a single shaping buffer, so calls on the same font must not overlap.
 */
#include "engine/graphics/font.h"

#include <fmt/core.h>
#include <freetype/freetype.h>
#include <hb-ot.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/data_error.h"
#include "engine/core/registry.h"
#include "engine/scene/assets.h"

namespace engine {
namespace {

// The release function is part of the type, so the pointer stores no deleter. `unique_ptr` skips
// the release for null.
template <class T, auto kRelease>
using Owned = std::unique_ptr<T, decltype([](T* object) { kRelease(object); })>;

Font& Required(std::string_view path) {
    Font* font = assets::Load<Font>(path);
    if (!font) throw DataError(fmt::format("the font asset {} is missing", path));
    return *font;
}

/// How much of each pixel a glyph covers, with rows running upwards.
struct Coverage {
    // Borrowed from FreeType's glyph slot, which the next glyph to be loaded overwrites.
    const FT_Bitmap& bitmap;
    int width = static_cast<int>(bitmap.width);
    int height = static_cast<int>(bitmap.rows);

    // Pixels outside the bitmap count as bare, so callers may ask for neighbours past an edge.
    // FreeType's first row is the top one, hence the flip: with a height of 5, y = 0 reads row 4.
    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return bitmap.buffer[(height - 1 - y) * bitmap.pitch + x] / 255.0f;
    }

    /// From the pixel's centre to the outline, if that passes through it.
    std::optional<Vec2> FindOutline(int x, int y) const {
        const float covered = At(x, y);
        const float barest = std::min({At(x - 1, y), At(x + 1, y), At(x, y - 1), At(x, y + 1)});
        // A full pixel is passed over only if none of its four neighbours is bare. Beside a bare
        // one the outline runs along the shared edge, and skipping it would lose outlines that
        // fall exactly between pixels.
        if (covered == 0.0f || (covered == 1.0f && barest > 0.0f)) return std::nullopt;
        Vec2 inwards;
        // A Sobel filter: differences across the 3 by 3 neighbourhood, the middle ones counted
        // twice. The sum points to where coverage grows, which is into the glyph.
        for (const int side : {-1, 0, 1}) {
            const Vec2 rise(At(x + 1, y + side) - At(x - 1, y + side), At(x + side, y + 1) - At(x + side, y - 1));
            inwards += rise * (side == 0 ? 2.0f : 1.0f);
        }
        // Takes the outline for a straight line and coverage for the distance to it: 0.5 puts it
        // through the centre, 0.25 a quarter pixel inwards, 1 half a pixel outwards.
        return Normalized(inwards) * (0.5f - covered);
    }
};

/// For a field that is larger by its reach on every side. FreeType can make such fields too, but so slowly that each
/// screen of new text would stall the game.
std::vector<float> SquaredDistancesToOutline(const Coverage& coverage) {
    constexpr int kReach = Font::kFieldReach;
    const int width = coverage.width + 2 * kReach;
    // Starting at the square of the reach also caps the result, so that no distance can leave the
    // range of a byte later.
    std::vector<float> squared(static_cast<std::size_t>(width) * (coverage.height + 2 * kReach), kReach * kReach);
    for (int y = 0; y < coverage.height; ++y) {
        for (int x = 0; x < coverage.width; ++x) {
            const std::optional<Vec2> outline = coverage.FindOutline(x, y);
            // Each outline pixel updates only the 21 by 21 texels around itself. Pixel (x, y) is
            // texel (x + 10, y + 10) of the field, so this window starts at (x, y) and ends inside
            // the border without any bounds check.
            for (int row = 0; outline && row <= 2 * kReach; ++row) {
                float* nearest = &squared[(y + row) * width + x];
                for (int column = 0; column <= 2 * kReach; ++column) {
                    const Vec2 apart = Vec2(column - kReach, row - kReach) - *outline;
                    nearest[column] = std::min(nearest[column], LengthSquared(apart));
                }
            }
        }
    }
    // Left squared, because comparing needs no root; `Rasterise` takes one per texel.
    return squared;
}

}  // namespace

ENGINE_TYPE(Font, Asset) {
    type.Field("file", &Font::file);
    type.Field("bold", &Font::bold);
    // Checked as the asset is read, since `face()` would otherwise find out only when the first
    // text is shaped.
    type.AfterRead([](Font& font) {
        if (!std::filesystem::exists(font.file)) throw DataError("the font file " + font.file + " is not installed");
    });
}

/// HarfBuzz places the glyphs, and FreeType draws them.
struct Font::Face {
    explicit Face(const std::string& file) {
        FT_Init_FreeType(&library);
        if (FT_New_Face(library, file.c_str(), 0, &outlines) != 0) {
            // A constructor that throws never gets its destructor run, so the library has to be
            // released by hand here.
            FT_Done_FreeType(library);
            throw DataError(file + " is no font");
        }
        // A width of 0 means the same as the height. One pixel of a rendered glyph is thus one
        // texel of its field.
        FT_Set_Pixel_Sizes(outlines, 0, kFieldTexelsPerEm);

        // HarfBuzz counts references: the font keeps the face, and the face the bytes, so both
        // locals may let go at the end of the constructor.
        const Owned<hb_blob_t, hb_blob_destroy> bytes(hb_blob_create_from_file(file.c_str()));
        const Owned<hb_face_t, hb_face_destroy> tables(hb_face_create(bytes.get(), 0));
        shaper.reset(hb_font_create(tables.get()));
        // The shaper keeps its default scale, which is the font's own units. With 2048 units to
        // the em, an advance of 1024 becomes 0.5.
        emsPerUnit = 1.0f / static_cast<float>(outlines->units_per_EM);

        hb_glyph_extents_t capital{};
        hb_font_get_glyph_extents(shaper.get(), FT_Get_Char_Index(outlines, 'H'), &capital);
        capHeight = Ems(capital.y_bearing);
    }
    Face(const Face&) = delete;
    ~Face() { FT_Done_FreeType(library); }

    float Ems(int units) const { return static_cast<float>(units) * emsPerUnit; }

    FT_Library library = nullptr;
    FT_Face outlines = nullptr;  ///< Goes with the library.
    Owned<hb_font_t, hb_font_destroy> shaper;
    Owned<hb_buffer_t, hb_buffer_destroy> buffer{hb_buffer_create()};
    float emsPerUnit = 0.0f;
    float capHeight = 0.0f;
};

// Defined here because destroying `_face` needs the complete `Face`, which the header only
// declares.
Font::Font() = default;
Font::~Font() = default;

Font& Font::Standard() { return Required("Fonts/Text"); }
Font& Font::Icons() { return Required("Fonts/Icons"); }

// If opening throws, `_face` stays null and the next call tries again.
Font::Face& Font::face() const {
    if (!_face) _face = std::make_unique<Face>(file);
    return *_face;
}

float Font::capHeight() const { return face().capHeight; }
// FreeType's descender is negative below the baseline, so the sum is right: 1900 and -500 at 2000
// units per em give 0.35.
float Font::middle() const { return face().Ems(face().outlines->ascender + face().outlines->descender) / 2.0f; }

void Font::Shape(std::string_view text, std::vector<ShapedGlyph>& glyphs) const {
    const Face& face = this->face();
    hb_buffer_t* buffer = face.buffer.get();
    // Clearing also forgets direction, script and language, so they are set anew for each text.
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, -1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    // Fills in only what is still unset, so the direction has to be set before it.
    hb_buffer_guess_segment_properties(buffer);
    // A ligature would leave no place for the caret, or for letter spacing, between its letters.
    const hb_feature_t noLigatures{HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    hb_shape(face.shaper.get(), buffer, &noLigatures, 1);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* places = hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned index = 0; index < count; ++index) {
        // After shaping, `codepoint` holds a glyph index and no longer a character. The cluster is
        // a byte offset because the text was added as UTF-8.
        glyphs.push_back({infos[index].codepoint,
                          static_cast<int>(infos[index].cluster),
                          face.Ems(places[index].x_advance),
                          {face.Ems(places[index].x_offset), face.Ems(places[index].y_offset)}});
    }
}

std::optional<std::uint32_t> Font::FindGlyph(const std::string& glyphName) const {
    const FT_UInt glyph = FT_Get_Name_Index(face().outlines, glyphName.c_str());
    // FreeType answers 0 for an unknown name, which is also the index of the missing-glyph
    // picture.
    return glyph == 0 ? std::nullopt : std::optional(glyph);
}

Font::DistanceField Font::Rasterise(std::uint32_t glyph) const {
    // A glyph that fails to load and a blank one, such as a space, both give a field of width 0
    // without texels.
    if (FT_Load_Glyph(face().outlines, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) return {};
    const FT_GlyphSlotRec& slot = *face().outlines->glyph;
    if (slot.bitmap.width == 0) return {};

    const Coverage coverage{slot.bitmap};
    DistanceField field{coverage.width + 2 * kFieldReach, coverage.height + 2 * kFieldReach};
    // `bitmap_top` is the height of the top edge above the baseline. With 45 and a glyph 47 high,
    // the bottom is at -2 and the field's, below its border, at -12.
    field.origin = Vec2(slot.bitmap_left, slot.bitmap_top - coverage.height) - static_cast<float>(kFieldReach);
    field.texels.reserve(static_cast<std::size_t>(field.width) * field.height);
    for (int index = 0; const float squared : SquaredDistancesToOutline(coverage)) {
        // Taking off the reach turns a texel into a bitmap pixel; those in the border fall outside
        // it and so count as bare.
        const bool isInside = coverage.At(index % field.width - kFieldReach, index / field.width - kFieldReach) >= 0.5f;
        const float distance = std::sqrt(squared) / kFieldReach * (isInside ? 1.0f : -1.0f);
        // 5 texels inside give 191, 10 inside 255 and 10 outside 0. The fraction is cut off.
        field.texels.push_back(static_cast<std::uint8_t>(128.0f + 127.5f * distance));
        ++index;
    }
    return field;
}

}  // namespace engine
