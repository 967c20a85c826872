/*
 * Draws the built-in effect shapes into the alpha of one square texture, a cell for each look, and
 * tells where each cell lies. A shape is a formula over its cell, mostly a signed distance that is
 * negative inside. The colour ramps and random spans of effects are evaluated here as well, and
 * both can be read from a short form in JSON.
 */
#include "engine/graphics/effect_style.h"

#include "engine/core/global.h"
#include "engine/core/json_data.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/graphics/texture.h"

namespace engine {
namespace {

constexpr int kCellSide = 128;
constexpr int kColumns = 4;
constexpr int kCellMargin = 4;  // Keeps neighbours apart when the sheet is shrunk.
constexpr int kSheetSide = kCellSide * kColumns;

/// 1 where `distance` is negative, with an edge a texel or two wide.
float Inside(float distance) { return Clamp01(-distance * 40.0f); }
float Squared(float value) { return value * value; }

// The smallest of several distances joins their shapes: a disc in the middle and six lumps of
// uneven size around it, 1.05 radians or about a sixth of a turn apart.
float SmokeDistance(Vec2 at) {
    float distance = Length(at) - 0.62f;
    for (int lump = 0; lump < 6; ++lump) {
        const auto turn = static_cast<float>(lump);
        const Vec2 center = Vec2(std::cos(turn * 1.05f), std::sin(turn * 1.05f)) * 0.52f;
        distance = std::min(distance, Distance(at, center) - 0.4f - 0.06f * std::sin(turn * 2.4f));
    }
    return distance;
}

/// `at` runs from -1 to 1 across the cell.
float Coverage(EffectLook look, Vec2 at) {
    const float radius = Length(at);
    const Vec2 side = glm::abs(at);
    switch (look) {
        case EffectLook::Glow: return Squared(Clamp01(1.0f - Squared(radius))) * (1.0f - 0.5f * Clamp01(radius));
        case EffectLook::Disc: return Inside(radius - 1.0f);
        // Covers radii from 0.84 to 1.
        case EffectLook::Ring: return Inside(std::abs(radius - 0.92f) - 0.08f);
        case EffectLook::Shockwave: return Inside(radius - 1.0f) * Squared(InverseLerp(0.45f, 0.95f, radius));
        case EffectLook::Spark: return Inside(side.x - 0.3f * (1.0f - Squared(at.y)) * (1.0f + 0.5f * at.y));
        case EffectLook::Star: return Inside((std::pow(side.x, 0.55f) + std::pow(side.y, 0.55f) - 1.0f) * 0.5f);
        case EffectLook::Smoke: return Clamp01(-SmokeDistance(at) * 12.0f);
        case EffectLook::Square: return Inside(std::max(side.x, side.y) - 1.0f);
        case EffectLook::Diamond: return Inside(side.x * 1.5f + side.y - 1.0f);
        case EffectLook::Plus:
            // The larger of two distances keeps only what both shapes share: a cross with arms
            // 0.32 to either side, cut off at 0.9.
            return Inside(std::max(std::min(side.x, side.y) - 0.32f, std::max(side.x, side.y) - 0.9f));
        case EffectLook::Slash:
            // A disc less a circle that sits lower leaves a crescent at the top. The last factor
            // fades it out downwards, from full at a height of 0 to nothing at a third below.
            return Inside(radius - 1.0f) * InverseLerp(1.0f, 1.3f, Distance(at, {0.0f, -0.45f})) *
                   Clamp01(at.y * 3.0f + 1.0f);
        case EffectLook::Flame: {
            // Round below -0.35, with a radius of 0.62; above that it narrows until its width is 0
            // at the top, where `at.y` is 1.
            const float width = at.y < -0.35f ? 0.62f : 0.62f * (1.0f - Squared((at.y + 0.35f) / 1.35f));
            return Inside(Length(Vec2(at.x, std::min(at.y + 0.35f, 0.0f))) - width);
        }
    }
    return 0.0f;
}

// The lower corner inside the margin. Look 5 is in column 1 of row 1, so its corner is at 132,
// 132. Four rows of four leave room for 16 looks.
glm::ivec2 CornerOf(EffectLook look) {
    return glm::ivec2(static_cast<int>(look) % kColumns, static_cast<int>(look) / kColumns) * kCellSide + kCellMargin;
}

struct Sheet : Texture {
    Sheet() : Texture(kSheetSide, kSheetSide) {
        constexpr int kSide = kCellSide - 2 * kCellMargin;
        // One buffer serves all looks, as each of them overwrites every texel.
        std::vector<std::uint8_t> alpha(kSide * kSide);
        for (const auto& [name, look] : kEnumMembers<EffectLook>) {
            for (int index = 0; index < kSide * kSide; ++index) {
                // Samples at texel centres: across 120 texels, `at` runs from about -0.992 to
                // 0.992, evenly about the middle.
                const Vec2 at = (Vec2(index % kSide, index / kSide) + 0.5f) * (2.0f / kSide) - 1.0f;
                alpha[index] = Color32::From({.a = Coverage(look, at)}).a;
            }
            SetAlpha(CornerOf(look).x, CornerOf(look).y, kSide, kSide, alpha);
        }
    }
};
Global<Sheet> sheet;

}  // namespace

ENGINE_TYPE(ColorRamp) {
    type.Field("colors", &ColorRamp::colors);
    type.Shorthand([](ColorRamp& ramp, const Json& json) {
        // A single colour may stand without a list around it, as a string or as bare numbers. So
        // [1, 0, 0] is one colour, while [[1, 0, 0], [0, 1, 0]] is two.
        const bool isOne = json.isString() || (!json.items().empty() && json.items()[0].isNumber());
        ReadJson(isOne ? Json(Json::Array{json}) : json, Reflect(ramp.colors));
        return true;
    });
}

ENGINE_TYPE(RandomSpan) {
    type.Field("min", &RandomSpan::min);
    type.Field("max", &RandomSpan::max);
    // A lone number becomes both ends, so 5 means exactly 5. For anything else the result is false
    // and the span is left alone.
    type.Shorthand([](RandomSpan& span, const Json& json) {
        if (json.isNumber()) span = {json.AsFloat(), json.AsFloat()};
        return json.isNumber();
    });
}

const Texture& EffectSheet() { return *sheet; }

// Leaves out the margin: the first cell runs from 4/512 to 124/512.
Rect EffectSheetCell(EffectLook look) {
    const Vec2 corner = CornerOf(look);
    return Rect::FromCorners(corner / float{kSheetSide},
                             (corner + float{kCellSide - 2 * kCellMargin}) / float{kSheetSide});
}

// No colours give the default colour, and one holds throughout. With three, a `t` of 0.75 falls at
// place 1.5, halfway between the second and third.
Color ColorRamp::Evaluate(float t) const {
    if (colors.size() < 2) return colors.empty() ? Color() : colors.front();
    const float place = Clamp01(t) * static_cast<float>(colors.size() - 1);
    // Capped so that a `t` of 1 still has a next colour; the fraction is then 1 and gives the last
    // one.
    const std::size_t index = std::min<std::size_t>(TruncateToInt(place), colors.size() - 2);
    return Lerp(colors[index], colors[index + 1], place - static_cast<float>(index));
}

// Equal ends take nothing from `random`, so a fixed value does not shift the numbers drawn after
// it.
float RandomSpan::Draw(Random& random) const { return min == max ? min : random.Range(min, max); }

}  // namespace engine
