#pragma once

#include <span>
#include <vector>

#include "engine/graphics/effect_style.h"
#include "engine/graphics/renderer.h"

namespace engine {

/// What lines and trails share: an unlit band through some points.
class StripRenderer : public Renderer {
public:
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    ColorRamp color;                     ///< From start to end.
    EffectLook look = EffectLook::Disc;  ///< The band has the cross-section of this, unless its material has a texture.
    float additive = 0.0f;               ///< From covering what is behind it (0) to only adding light (1).
    bool liesFlat = false;               ///< Faces up and not the camera.

    BoundingBox bounds() const final;
    void Draw(DrawQueue& queue) const final;

protected:
    struct Point {
        Vec3 position;  ///< In the world.
        float along;    ///< From 0 at the start to 1 at the end.
    };

    virtual void ListPoints(std::vector<Point>& points) const = 0;

private:
    std::span<const Point> points() const;

    mutable std::vector<Point> _points;  ///< Only to keep its memory.
};

class LineRenderer : public StripRenderer {
public:
    std::vector<Vec3> positions{Vec3(), kForward};
    bool useWorldSpace = true;

    /// Lengthens the line if it has no such point yet.
    void SetPosition(int index, Vec3 position);

private:
    void ListPoints(std::vector<Point>& points) const override;
};

/// A band along the way that its node has come. Its start is at the node.
class TrailRenderer : public StripRenderer {
public:
    float time = 0.3f;               ///< Scaled seconds for which a point lasts.
    float minVertexDistance = 0.1f;  ///< How far the node moves before it leaves the next point.
    bool emitting = true;

    int positionCount() const { return static_cast<int>(_marks.size()); }
    void Clear() { _marks.clear(); }

    void OnLateFrame() override;
    void OnDisable() override;

    static constexpr int kFrameOrder = 120;  // After whatever moves its node.

private:
    struct Mark {
        Vec3 position;
        float time;
    };

    void ListPoints(std::vector<Point>& points) const override;

    std::vector<Mark> _marks;  ///< The oldest first.
};

}  // namespace engine
