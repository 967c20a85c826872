#pragma once

#include <optional>
#include <string_view>

#include "engine/core/maths.h"
#include "engine/core/type.h"

namespace engine {

class Node;

/// Whatever can be animated, as four numbers. In data: a number, a flag, a list of up to four numbers, or a colour.
struct AnimatedValue {
    Vec4 numbers{0.0f, 0.0f, 0.0f, 1.0f};
    bool isLoneNumber = false;

    /// Throws `DataError` for anything else.
    static AnimatedValue Read(const Json& json);

    /// A lone number is the height of a "position", the pitch of a "rotation", and every axis of anything else.
    Vec4 For(std::string_view property) const;
};

/// One thing on a node that clips and tweens can move: its local "position", "rotation" or "scale", its "active" flag,
/// or a component's number, flag, vector or colour ("Light.intensity").
class AnimatedProperty {
public:
    enum class Kind { Position, Rotation, Scale, Field };

    /// None when the node has no such property.
    static std::optional<AnimatedProperty> Find(Node& node, std::string_view name);

    Kind kind() const { return _kind; }
    Node* node() const;
    /// False once the node or component has gone; then it may be neither read nor written.
    bool exists() const { return static_cast<bool>(_owner); }

    /// A rotation is the four numbers of its quaternion.
    Vec4 Get() const;
    void Set(Vec4 value) const;

    /// What a designer's value means on top of `rest`: positions add, rotations (in degrees) turn, scales multiply, and
    /// fields are replaced.
    Vec4 OnTopOf(Vec4 rest, Vec4 value) const;
    Vec4 Mix(Vec4 from, Vec4 to, float weight) const;

    bool operator==(const AnimatedProperty& other) const {
        return _owner == other._owner && _kind == other._kind && _field == other._field;
    }

private:
    Kind _kind = Kind::Field;
    Ref<Node> _node;
    Handle _owner;
    Value _object;
    const Field* _field = nullptr;
};

}  // namespace engine
