/*
 * Transforms boxes and tests them against the six planes of a view, treating each box as a centre
 * and a reach of half its size.
 */
#include "engine/graphics/geometry.h"

#include <algorithm>

#include "engine/core/registry.h"

namespace engine {

ENGINE_TYPE(Rect) {
    type.Field("x", &Rect::x);
    type.Field("y", &Rect::y);
    type.Field("width", &Rect::width);
    type.Field("height", &Rect::height);
}

BoundingBox BoundingBox::Transformed(const Mat4& matrix) const {
    // An empty box reports a centre and size of zero, so going on would turn it into a point that
    // is no longer empty.
    if (isEmpty()) return {};
    const Vec3 middle = matrix * Vec4(center(), 1.0f);
    Vec3 reach;
    // Absolute columns make the result hold all eight corners: a square of side 2 turned by 45
    // degrees becomes about 2.83 wide.
    for (int axis = 0; axis < 3; ++axis) reach += glm::abs(Vec3(matrix[axis])) * (size()[axis] * 0.5f);
    return {middle - reach, middle + reach};
}

Frustum::Frustum(const Mat4& worldToClip) {
    const Mat4 rows = glm::transpose(worldToClip);
    for (int axis = 0; axis < 3; ++axis) {
        // In clip space a point is inside while -w <= x <= w, so w + x and w - x must not be
        // negative. The planes stay unnormalised, as only the sign is used.
        _planes[axis * 2] = rows[3] + rows[axis];
        _planes[axis * 2 + 1] = rows[3] - rows[axis];
    }
}

bool Frustum::Touches(const BoundingBox& box) const {
    if (box.isEmpty()) return false;
    const Vec3 center = box.center();
    const Vec3 reach = box.size() * 0.5f;
    return std::ranges::all_of(_planes, [&](const Vec4& plane) {
        // Tests the corner that lies farthest along the plane's normal; if even that is behind,
        // the whole box is.
        return Dot(Vec3(plane), center) + Dot(glm::abs(Vec3(plane)), reach) + plane.w >= 0.0f;
    });
}

}  // namespace engine
