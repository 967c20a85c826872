#pragma once

#include <vector>

#include "engine/core/enum.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {

namespace physics {
class Space;
struct Body;
struct Shape;
}  // namespace physics

/// A convex volume that follows its node, scale included, and takes its layer and tag from it; a new layer counts once
/// the collider has been moved or enabled again. It exists for queries and contacts while it is active and enabled. A
/// subclass that overrides a hook must call the base's.
class Collider : public Component {
public:
    /// A trigger blocks nothing, and reports what overlaps it to a `ContactListener`.
    bool isTrigger() const { return _isTrigger; }
    void setIsTrigger(bool isTrigger) { Resize(_isTrigger, isTrigger); }

    /// In the node's space.
    Vec3 center() const { return _center; }
    void setCenter(Vec3 center) { Resize(_center, center); }

    void OnEnable() override;
    void OnDisable() override;
    void OnMoved() override;

protected:
    template <class T>
    void Resize(T& measure, T value) {
        measure = std::move(value);
        OnMoved();
    }

private:
    ENGINE_FRIEND(Collider);
    friend class physics::Space;

    /// Sets the form and measures of a shape that has been placed already. `scale` is the node's world scale.
    virtual void Measure(physics::Shape& shape, Vec3 scale) const = 0;

    Vec3 _center;
    bool _isTrigger = false;
    physics::Body* _body = nullptr;  ///< Set while it is active and enabled.
};

class BoxCollider : public Collider {
public:
    Vec3 size() const { return _size; }
    void setSize(Vec3 size) { Resize(_size, size); }

private:
    ENGINE_FRIEND(BoxCollider);
    void Measure(physics::Shape& shape, Vec3 scale) const override;

    Vec3 _size{1.0f};
};

/// The wedge that fills half of its box, rising towards +Z.
class RampCollider : public BoxCollider {
    void Measure(physics::Shape& shape, Vec3 scale) const override;
};

class SphereCollider : public Collider {
public:
    float radius() const { return _radius; }
    void setRadius(float radius) { Resize(_radius, radius); }

private:
    ENGINE_FRIEND(SphereCollider);
    void Measure(physics::Shape& shape, Vec3 scale) const override;

    float _radius = 0.5f;
};

/// What capsules and cylinders share: a radius around one of the node's axes.
class AxialCollider : public Collider {
public:
    enum class Axis { X, Y, Z };
    ENGINE_NESTED_ENUM(Axis, X, Y, Z)

    float radius() const { return _radius; }
    void setRadius(float radius) { Resize(_radius, radius); }
    /// From end to end, a capsule's caps included.
    float height() const { return _height; }
    void setHeight(float height) { Resize(_height, height); }
    Axis axis() const { return _axis; }
    void setAxis(Axis axis) { Resize(_axis, axis); }

protected:
    /// Turns the shape's Y onto the axis, and answers the scaled radius and half height.
    Vec2 Align(physics::Shape& shape, Vec3 scale) const;

private:
    ENGINE_FRIEND(AxialCollider);

    float _radius = 0.5f;
    float _height = 2.0f;
    Axis _axis = Axis::Y;
};

class CapsuleCollider : public AxialCollider {
    void Measure(physics::Shape& shape, Vec3 scale) const override;
};

class CylinderCollider : public AxialCollider {
    void Measure(physics::Shape& shape, Vec3 scale) const override;
};

/// The convex hull of some points.
class HullCollider : public Collider {
public:
    const std::vector<Vec3>& points() const { return _points; }
    void setPoints(std::vector<Vec3> points) { Resize(_points, std::move(points)); }

private:
    ENGINE_FRIEND(HullCollider);
    void Measure(physics::Shape& shape, Vec3 scale) const override;

    std::vector<Vec3> _points;
};

}  // namespace engine
