#pragma once

#include "engine/core/type.h"

/// Records as XML documents. What does not fit throws `DataError`.
namespace kestrelfall::serialization {

std::string WriteXml(engine::Value record, const engine::Type& declared);
/// `root` is a shared pointer.
void ReadXml(std::string_view text, engine::Value root);

}  // namespace kestrelfall::serialization
