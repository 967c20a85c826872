#pragma once

#include <span>
#include <string>
#include <string_view>

namespace engine {

/// The text with the value of every member of those names replaced by `mask`, at any depth, so that it can be logged.
/// It reads the text as it comes, so that broken or cut-off JSON is masked as far as it goes.
std::string MaskJsonMembers(std::string_view json, std::span<const std::string_view> names,
                            std::string_view mask = "\"***\"");

}  // namespace engine
