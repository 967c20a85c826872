#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Secrets such as the login token. They stay out of the settings, in a file of the data folder that only the user can
/// read. Changes are written at once; false, after an error in the log, means that they will not outlast the process.
namespace engine::credentials {

std::optional<std::string> Get(std::string_view key);
bool Set(std::string_view key, std::string_view secret);
bool Delete(std::string_view key);

}  // namespace engine::credentials
