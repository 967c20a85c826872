#pragma once

#include <vector>

#include "engine/core/enum.h"
#include "engine/graphics/geometry.h"

namespace engine {

class Random;
class Texture;

/// The built-in pictures of particles, lines and trails. They share one texture, and so one draw call.
enum class EffectLook { Glow, Disc, Ring, Shockwave, Spark, Star, Smoke, Square, Diamond, Plus, Slash, Flame };
ENGINE_ENUM(EffectLook, Glow, Disc, Ring, Shockwave, Spark, Star, Smoke, Square, Diamond, Plus, Slash, Flame)

const Texture& EffectSheet();
Rect EffectSheetCell(EffectLook look);

/// Colours spread evenly from 0 to 1; white without any. In data: one colour, or a list of them.
struct ColorRamp {
    std::vector<Color> colors;

    Color Evaluate(float t) const;
};

/// A number drawn anew for each use. In data: a constant, or [min, max].
struct RandomSpan {
    float min = 0.0f;
    float max = 0.0f;

    float Draw(Random& random) const;
};

}  // namespace engine
