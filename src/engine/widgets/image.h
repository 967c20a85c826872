#pragma once

#include "engine/widgets/graphic.h"

namespace engine {

/// The way in which an image appears as its fill amount grows. The radial ways start at twelve o'clock.
enum class FillDirection { Right, Left, Up, Down, Clockwise, CounterClockwise };
ENGINE_ENUM(FillDirection, Right, Left, Up, Down, Clockwise, CounterClockwise)

/// All that decides an image's triangles, but for its colour and rectangle.
struct ImageStyle {
    Ref<Sprite> sprite;           ///< Nine-sliced if it has a border.
    bool preserveAspect = false;  ///< Centres the sprite, as large as fits.
    float borderScale = 1.0f;     ///< Canvas units for each pixel of the sprite's border.

    // Without a sprite, the image is a panel with smooth edges.
    float cornerRadius = 0.0f;
    bool round = false;    ///< A circle, or a capsule if the rectangle is no square.
    float slant = 0.0f;    ///< Degrees by which it leans to the right, within its rectangle.
    float outline = 0.0f;  ///< The thickness of a rim, inside the edge.
    Color outlineColor;    ///< It fades with the alpha of `color`.
    bool hollow = false;   ///< Only the rim, and that in `color`.
    float blur = 0.0f;     ///< The width over which the edge fades: for shadows and glows.

    Color gradient;  ///< Multiplies the colour, more and more along `gradientDirection`.
    Vec2 gradientDirection{0.0f, -1.0f};

    FillDirection fill = FillDirection::Right;
    float fillAmount = 1.0f;

    bool operator==(const ImageStyle&) const = default;
};

/// A sprite, or a panel that needs none.
class Image : public Graphic, public ImageStyle {
public:
    bool Catches(Vec2 point) const override;

private:
    /// For a quarter turn of a rounded corner, by how large it is on the screen.
    int CornerSegments() const;
    bool TakeChanges() override;
    void Build(CanvasMesh& mesh, const Rect& rect) override;

    ImageStyle _builtStyle;
    int _builtSegments = 0;
};

/// Any part of a texture, such as what a camera has drawn into one.
class RawImage : public Graphic {
public:
    Ref<Texture> texture;
    Rect uvRect = kUnitRect;  ///< Beyond the unit square, the texture repeats.

private:
    bool TakeChanges() override { return Track(_built, std::pair(texture, uvRect)); }
    void Build(CanvasMesh& mesh, const Rect& rect) override;

    std::pair<Ref<Texture>, Rect> _built;
};

}  // namespace engine
