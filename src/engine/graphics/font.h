#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/maths.h"
#include "engine/scene/asset.h"

namespace engine {

/// A typeface. Its measures are in ems, and its file is opened when it is first needed.
class Font : public Asset {
public:
    struct ShapedGlyph {
        std::uint32_t id = 0;
        int byte = 0;  ///< Where its character starts in the text.
        float advance = 0.0f;
        Vec2 offset;
    };

    /// How far each texel is from a glyph's outline: 128 on it, 255 at `kFieldReach` inside. Rows run upwards.
    struct DistanceField {
        int width = 0;
        int height = 0;
        Vec2 origin;  ///< The bottom left corner, in texels from the pen.
        std::vector<std::uint8_t> texels;
    };

    static constexpr int kFieldTexelsPerEm = 64;
    static constexpr int kFieldReach = 10;  ///< Texels. Outlines and shadows can be no thicker.

    std::string file;  ///< A TrueType or OpenType file.
    Ref<Font> bold;    ///< What `<b>` switches to.

    Font();
    ~Font() override;

    /// The asset "Fonts/Text", for whatever names no font, and "Fonts/Icons".
    static Font& Standard();
    static Font& Icons();

    /// Appends the glyphs of UTF-8 text, kerned.
    void Shape(std::string_view text, std::vector<ShapedGlyph>& glyphs) const;
    std::optional<std::uint32_t> FindGlyph(const std::string& glyphName) const;
    DistanceField Rasterise(std::uint32_t glyph) const;
    float capHeight() const;
    /// The height above the baseline of the middle between ascender and descender.
    float middle() const;

private:
    struct Face;
    Face& face() const;

    mutable std::unique_ptr<Face> _face;
};

}  // namespace engine
