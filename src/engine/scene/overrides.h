#pragma once

#include <string_view>

#include "engine/core/json_data.h"

/// The `--set Type.field=VALUE` options, which change a designer's value wherever data describes a `Type`.
namespace engine::overrides {

/// `field` may be a dotted path through records, list indices and map keys. VALUE is JSON, or else a bare text.
/// Throws `DataError` for what cannot apply.
void Add(std::string_view setting);

/// Changes a component or asset that has just been read.
void Apply(Value object, JsonReader& reader);

}  // namespace engine::overrides
