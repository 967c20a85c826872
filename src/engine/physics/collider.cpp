/*
 * Registers the collider types, enters them in the physics space while they are enabled, and turns
 * their measures and the node's scale into a convex shape. A changed measure or a moved node marks
 * the body stale; nothing is measured at that point. The measuring overrides work in the shape's
 * own space, on a shape whose centre and axes are already set, and fill in only what their form
 * needs.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/physics/space.h"

namespace engine {

using physics::Shape;
using physics::Space;
using physics::Vector;

ENGINE_TYPE(Collider, Component) {
    type.Field("isTrigger", &Collider::_isTrigger, &Collider::setIsTrigger);
    type.Field("center", &Collider::_center, &Collider::setCenter);
}

ENGINE_TYPE(BoxCollider, Collider) { type.Field("size", &BoxCollider::_size, &BoxCollider::setSize); }
ENGINE_TYPE(RampCollider, BoxCollider) {}
ENGINE_TYPE(SphereCollider, Collider) { type.Field("radius", &SphereCollider::_radius, &SphereCollider::setRadius); }

ENGINE_TYPE(AxialCollider, Collider) {
    type.Field("radius", &AxialCollider::_radius, &AxialCollider::setRadius);
    type.Field("height", &AxialCollider::_height, &AxialCollider::setHeight);
    type.Field("axis", &AxialCollider::_axis, &AxialCollider::setAxis);
}

ENGINE_TYPE(CapsuleCollider, AxialCollider) {}
ENGINE_TYPE(CylinderCollider, AxialCollider) {}
ENGINE_TYPE(HullCollider, Collider) { type.Field("points", &HullCollider::_points, &HullCollider::setPoints); }

void Collider::OnEnable() { Space::Get().Add(*this); }
void Collider::OnDisable() { Space::Get().Remove(*this); }

// The setters end here too, so a collider without a body just stores its new value.
void Collider::OnMoved() {
    if (_body) Space::Get().MarkStale(*_body);
}

// A mirrored box is the same box, so the sign of the scale can go.
void BoxCollider::Measure(Shape& shape, Vec3 scale) const { shape.halfSize = glm::abs(_size * scale) * 0.5f; }

// The sign of the scale is kept here: a negative Z makes the ramp rise the other way. The three
// corners at either end leave out the upper edge at -Z.
void RampCollider::Measure(Shape& shape, Vec3 scale) const {
    const Vector half = size() * scale * 0.5f;
    shape.core = Shape::Core::Hull;
    for (const double x : {-half.x, half.x}) {
        shape.points.insert(shape.points.end(), {{x, -half.y, -half.z}, {x, -half.y, half.z}, {x, half.y, half.z}});
    }
}

// A sphere stays round under uneven scale by taking the largest: radius 0.5 at scale (1, 2, 3)
// gives 1.5.
void SphereCollider::Measure(Shape& shape, Vec3 scale) const {
    const Vec3 radii = glm::abs(scale * _radius);
    shape.radius = std::max({radii.x, radii.y, radii.z});
}

// The axes are rotated in a cycle, not swapped, which keeps their handedness: for X the order
// becomes Z, X, Y. Radius 0.5 and height 2 along Y at scale (1, 2, 3) answer 1.5 and 2.
Vec2 AxialCollider::Align(Shape& shape, Vec3 scale) const {
    const int along = static_cast<int>(_axis);
    const int before = (along + 2) % 3;
    const int after = (along + 1) % 3;
    shape.axes = {shape.axes[before], shape.axes[along], shape.axes[after]};
    const Vec3 radii = glm::abs(scale * _radius);
    return {std::max(radii[before], radii[after]), std::abs(_height * scale[along]) * 0.5f};
}

void CapsuleCollider::Measure(Shape& shape, Vec3 scale) const {
    const Vec2 half = Align(shape, scale);
    shape.radius = half.x;
    // The caps are part of the height, so the core line is what remains between them: 2 - 1.5 =
    // 0.5. A capsule shorter than its caps becomes a sphere.
    shape.halfSize.y = std::max(half.y - half.x, 0.0f);
}

void CylinderCollider::Measure(Shape& shape, Vec3 scale) const {
    const Vec2 half = Align(shape, scale);
    shape.core = Shape::Core::Cylinder;
    // X and Z both hold the radius, because the bounds are worked out from all three half sizes.
    shape.halfSize = {half.x, half.y, half.x};
}

void HullCollider::Measure(Shape& shape, Vec3 scale) const {
    shape.core = Shape::Core::Hull;
    for (const Vec3& point : _points) shape.points.emplace_back(point * scale);
}

}  // namespace engine
