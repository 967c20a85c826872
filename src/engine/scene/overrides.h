#pragma once

#include <string_view>

#include "engine/core/json_data.h"

namespace engine {
struct Type;
}

/// The `--set Type.field=VALUE` options, which change a designer's value wherever data describes a `Type`.
namespace engine::overrides {

/// `field` may be a dotted path through records, list indices and map keys. VALUE is JSON, or else a bare text.
/// Throws `DataError` for what cannot apply.
void Add(std::string_view setting);

/// Changes a component or asset that has just been read.
void Apply(Value object, JsonReader& reader);

/// The value that the last option gives to `Type.field` of exactly this type, or null.
const Json* Find(const Type& type, std::string_view field);

/// What a game makes of the options once all are read: it may add settings that follow from them. Declare one with
/// static lifetime.
struct Rule {
    explicit Rule(void (*apply)());
};

/// Applies the rules, then reads every scene, template and asset that writes a type that an option sets, with the
/// options, and runs its `Check`: a value that cannot work ends the program before anything runs. Throws `DataError`.
void CheckWhereSet();

}  // namespace engine::overrides
