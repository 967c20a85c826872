/*
 * Reads, writes and blends the properties of a node as four numbers, whatever their type.
 * `AnimatedProperty::Find` resolves a name once into a kind, an owner and perhaps a reflected
 * field, and the other methods branch on that kind. Fields go through a table that pairs each
 * supported type with its conversions. Values from data start as an `AnimatedValue`, are fitted to
 * a property by `For`, and take the form that `Get` and `Set` use in `OnTopOf`, where a rotation
 * in degrees becomes a quaternion.
 */
#include "engine/animation/animated_property.h"

#include "engine/core/data_error.h"
#include "engine/core/json_data.h"
#include "engine/core/registry.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

Vec4 Numbers(Quat rotation) { return {rotation.x, rotation.y, rotation.z, rotation.w}; }
Vec4 Numbers(const Color& color) { return {color.r, color.g, color.b, color.a}; }
// The quaternion's constructor takes w first, while the four numbers keep it last.
Quat Rotation(Vec4 numbers) { return {numbers.w, numbers.x, numbers.y, numbers.z}; }

/// How a field of one type is read and written as four numbers.
struct FieldAccess {
    const Type& (*type)();
    Vec4 (*get)(Value stored);
    void (*set)(const Field& field, Value object, Vec4 numbers);
};

template <class T, auto kToNumbers, auto kFromNumbers>
constexpr FieldAccess kAccess{TypeOf<T>, [](Value stored) { return kToNumbers(stored.As<T>()); },
                              [](const Field& field, Value object, Vec4 numbers) {
                                  T value = kFromNumbers(numbers);
                                  field.Set(object, Reflect(value));
                              }};

constexpr auto kSpread = [](auto number) { return Vec4(static_cast<float>(number)); };

// A blended int is rounded, and a flag is on from 0.5, so a blend between off and on flips
// halfway.
constexpr FieldAccess kFieldAccesses[] = {
    kAccess<float, kSpread, [](Vec4 v) { return v.x; }>,
    kAccess<int, kSpread, [](Vec4 v) { return RoundToInt(v.x); }>,
    kAccess<bool, kSpread, [](Vec4 v) { return v.x >= 0.5f; }>,
    kAccess<Vec2, [](Vec2 v) { return Vec4(v, 0.0f, 1.0f); }, [](Vec4 v) { return Vec2(v); }>,
    kAccess<Vec3, [](Vec3 v) { return Vec4(v, 1.0f); }, [](Vec4 v) { return Vec3(v); }>,
    kAccess<Vec4, [](Vec4 v) { return v; }, [](Vec4 v) { return v; }>,
    kAccess<Color, [](Color c) { return Numbers(c); }, [](Vec4 v) { return Color{v.x, v.y, v.z, v.w}; }>,
};

const FieldAccess* AccessTo(const Field& field) {
    for (const FieldAccess& access : kFieldAccesses) {
        if (&access.type() == field.type) return &access;
    }
    return nullptr;
}

Tracked* FindOwner(Node& node, std::string_view typeName) {
    const Type* wanted = FindType(typeName);
    for (Component& component : node.components()) {
        const Value object = ReflectObject(component);
        // Takes the first component of the named type or of one derived from it; an unknown type
        // name matches nothing.
        if (wanted && object && object.type->Is(*wanted)) return &component;
    }
    return nullptr;
}

}  // namespace

ENGINE_TYPE(AnimatedValue) {
    type.Field("numbers", &AnimatedValue::numbers);
    type.Field("isLoneNumber", &AnimatedValue::isLoneNumber);
    type.Shorthand([](AnimatedValue& value, const Json& json) {
        value = AnimatedValue::Read(json);
        return true;
    });
}

AnimatedValue AnimatedValue::Read(const Json& json) {
    if (json.isBool()) return {Vec4(json.AsBool() ? 1.0f : 0.0f)};
    // Only a plain number is marked as lone, so that `For` can put it on one axis; a flag is not.
    if (json.isNumber()) return {Vec4(json.AsFloat()), true};
    if (json.isString()) {
        Color color;
        ReadJson(json, Reflect(color));
        return {Numbers(color)};
    }
    if (!json.isArray()) throw DataError("expected a number, a flag, a list of numbers or a colour");
    AnimatedValue value;
    ReadJson(json, Reflect(value.numbers));
    return value;
}

Vec4 AnimatedValue::For(std::string_view property) const {
    // A position of 2 becomes (0, 2, 0, 1) and a rotation of 90 becomes (90, 0, 0, 1), while a
    // scale of 2 stays (2, 2, 2, 2).
    if (isLoneNumber && property == "position") return {0.0f, numbers.x, 0.0f, 1.0f};
    if (isLoneNumber && property == "rotation") return {numbers.x, 0.0f, 0.0f, 1.0f};
    return numbers;
}

std::optional<AnimatedProperty> AnimatedProperty::Find(Node& node, std::string_view name) {
    AnimatedProperty property;
    property._node = node;
    property._owner = Handle(&node);
    if (name == "position") property._kind = Kind::Position;
    if (name == "rotation") property._kind = Kind::Rotation;
    if (name == "scale") property._kind = Kind::Scale;
    if (property._kind != Kind::Field) return property;

    const std::size_t dot = name.find('.');
    const Tracked* owner = dot == name.npos ? &node : FindOwner(node, name.substr(0, dot));
    if (!owner) return std::nullopt;
    property._owner = Handle(owner);
    property._object = ReflectObject(*owner);
    // Without a dot, `npos + 1` wraps to 0 and the whole name is looked up on the node.
    // "Light.intensity" has its dot at 5, so "intensity" is looked up on the component.
    property._field = property._object.type->FindField(name.substr(dot + 1));
    // `Get` and `Set` use the table entry unchecked, so a field of an unsupported type must be
    // refused here.
    if (!property._field || !AccessTo(*property._field)) return std::nullopt;
    return property;
}

Node* AnimatedProperty::node() const { return _node.get(); }

Vec4 AnimatedProperty::Get() const {
    switch (_kind) {
        case Kind::Position: return {_node->localPosition(), 1.0f};
        case Kind::Rotation: return Numbers(_node->localRotation());
        case Kind::Scale: return {_node->localScale(), 1.0f};
        default: return AccessTo(*_field)->get(_field->In(_object));
    }
}

void AnimatedProperty::Set(Vec4 value) const {
    switch (_kind) {
        case Kind::Position: return _node->setLocalPosition(value);
        case Kind::Rotation: return _node->setLocalRotation(Rotation(value));
        case Kind::Scale: return _node->setLocalScale(value);
        default: return AccessTo(*_field)->set(*_field, _object, value);
    }
}

Vec4 AnimatedProperty::OnTopOf(Vec4 rest, Vec4 value) const {
    switch (_kind) {
        case Kind::Position: return rest + value;
        // `rest` is a quaternion but `value` holds degrees. Multiplied in this order, the turn is
        // about the axes of the resting pose.
        case Kind::Rotation: return Numbers(Rotation(rest) * FromEuler(value));
        case Kind::Scale: return rest * value;
        default: return value;
    }
}

Vec4 AnimatedProperty::Mix(Vec4 from, Vec4 to, float weight) const {
    if (_kind != Kind::Rotation) return LerpUnclamped(from, to, weight);
    // A quaternion and its negative are the same rotation, and flipping the sign takes the shorter
    // way round. Without it, halfway from (0, 0, 0, 1) to (0, 0, 0, -1) would be all zeros, which
    // cannot be normalised.
    return glm::normalize(LerpUnclamped(from, glm::dot(from, to) < 0.0f ? -to : to, weight));
}

}  // namespace engine
