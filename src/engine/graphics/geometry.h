#pragma once

#include <array>
#include <cstdint>

#include "engine/core/maths.h"

namespace engine {

/// From its bottom-left corner. In data: [x, y, width, height].
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static Rect FromCorners(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return min() + size() * 0.5f; }
    bool isEmpty() const { return width <= 0.0f || height <= 0.0f; }

    bool Contains(Vec2 point) const {
        return point.x >= x && point.y >= y && point.x < x + width && point.y < y + height;
    }
    Rect Intersection(const Rect& other) const {
        return FromCorners(glm::max(min(), other.min()), glm::min(max(), other.max()));
    }
    bool operator==(const Rect&) const = default;
};

inline constexpr Rect kUnitRect{0.0f, 0.0f, 1.0f, 1.0f};

/// A box along the axes; empty until it includes a point.
struct BoundingBox {
    Vec3 min{kInfinity};
    Vec3 max{-kInfinity};

    bool isEmpty() const { return min.x > max.x; }
    Vec3 center() const { return isEmpty() ? Vec3() : (min + max) * 0.5f; }
    Vec3 size() const { return isEmpty() ? Vec3() : max - min; }

    void Include(Vec3 point, float radius = 0.0f) {
        min = glm::min(min, point - radius);
        max = glm::max(max, point + radius);
    }
    void Include(const BoundingBox& other) {
        min = glm::min(min, other.min);
        max = glm::max(max, other.max);
    }
    BoundingBox Transformed(const Mat4& matrix) const;
};

/// The space that a projection sees.
class Frustum {
public:
    explicit Frustum(const Mat4& worldToClip);

    /// May say yes to a box just off a corner; never says no to one that shows.
    bool Touches(const BoundingBox& box) const;

private:
    std::array<Vec4, 6> _planes;
};

/// A pixel, or a vertex's colour.
struct Color32 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    static constexpr Color32 From(const Color& color) {
        const auto byte = [](float value) { return static_cast<std::uint8_t>(Clamp01(value) * 255.0f + 0.5f); };
        return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    }
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    bool operator==(const Color32&) const = default;
};

}  // namespace engine
