/*
 * Registers the fields of the vector, rotation and colour types, and gives each a shorthand for
 * the compact forms used in data. A shorthand returns true once it has set the value and false
 * when the JSON is not in its form.
 */
#include "engine/core/data_error.h"
#include "engine/core/json_data.h"
#include "engine/core/maths.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

/// One number stands for all components: "scale": 2.
template <class Vector>
bool ReadUniform(Vector& vector, const Json& json) {
    // Other JSON leaves the vector untouched.
    if (json.isNumber()) vector = Vector(json.AsFloat());
    return json.isNumber();
}

}  // namespace

ENGINE_TYPE(Vec2) {
    type.Field("x", &Vec2::x);
    type.Field("y", &Vec2::y);
    type.Shorthand(ReadUniform<Vec2>);
}

ENGINE_TYPE(Vec3) {
    type.Field("x", &Vec3::x);
    type.Field("y", &Vec3::y);
    type.Field("z", &Vec3::z);
    type.Shorthand(ReadUniform<Vec3>);
}

ENGINE_TYPE(Vec4) {
    type.Field("x", &Vec4::x);
    type.Field("y", &Vec4::y);
    type.Field("z", &Vec4::z);
    type.Field("w", &Vec4::w);
    type.Shorthand(ReadUniform<Vec4>);
}

ENGINE_TYPE(Quat) {
    type.Field("x", &Quat::x);
    type.Field("y", &Quat::y);
    type.Field("z", &Quat::z);
    type.Field("w", &Quat::w);
    type.Shorthand([](Quat& rotation, const Json& json) {
        Vec3 degrees;  // Designers write [pitch, yaw, roll].
        // Checked first because a list that is too short would leave the remaining angles at zero
        // unnoticed. It also means four raw components are refused.
        if (json.items().size() != 3) throw DataError("expected [pitch, yaw, roll]");
        ReadJson(json, Reflect(degrees));
        rotation = FromEuler(degrees);
        return true;
    });
}

// Field order matters: a list is read in this order, as [r, g, b, a].
ENGINE_TYPE(Color) {
    type.Field("r", &Color::r);
    type.Field("g", &Color::g);
    type.Field("b", &Color::b);
    type.Field("a", &Color::a);
    type.Shorthand([](Color& color, const Json& json) {
        if (!json.isString()) return false;
        const std::optional<Color> parsed = Color::FromHex(json.AsString());
        // A string can only be meant as hex, so a bad one is an error, not a false.
        if (!parsed) throw DataError("expected \"#rrggbb\" or \"#rrggbbaa\", found " + json.Dump());
        color = *parsed;
        return true;
    });
}

}  // namespace engine
