#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrelfall::backend {

/// Adds a game marshal to the host's settings, or gives one of that name a new password. Only the password's
/// Argon2id hash is written; a running host reads it at its next start. Throws `DataError` for a name or password
/// that the sign-in would not take, and for a settings file that is not as the host writes it.
void AddMarshal(const std::filesystem::path& settingsFile, const std::string& name, std::string_view password);

}  // namespace kestrelfall::backend
