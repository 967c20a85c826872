#pragma once

#include <string>

#include "engine/core/ordered_map.h"

namespace kestrelfall {

/// From a content id to the full resource path of the asset that describes it.
using ResourcesPathLookup = engine::OrderedMap<std::string, std::string>;

}  // namespace kestrelfall
