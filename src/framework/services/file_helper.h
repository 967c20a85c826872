#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrelfall::FileHelper {

/// None, after an error in the log, if it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

bool HasImageExtension(const std::filesystem::path& path);

/// The files directly in the folder that match a pattern of `*` and `?`, sorted, without their extensions.
/// Throws `std::filesystem::filesystem_error` if the folder cannot be listed.
std::vector<std::string> GetFileNamesInDirectory(const std::filesystem::path& directoryPath,
                                                 std::string_view searchPattern);

}  // namespace kestrelfall::FileHelper
