/*
 * Reads whole files, recognises image extensions and lists a folder by wildcard. Read errors are
 * logged and become an empty optional, while errors in listing a folder reach the caller as
 * exceptions.
 */
#include "framework/services/file_helper.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/storage/files.h"

namespace kestrelfall::FileHelper {
namespace {

bool Matches(std::string_view name, std::string_view pattern) {
    if (pattern.empty()) return name.empty();
    // The star either stands for nothing or takes one character and stays in the pattern. For
    // "a.png" and "*.png" it takes "a", and the rest then matches literally, with case respected.
    if (pattern[0] == '*')
        return Matches(name, pattern.substr(1)) || (!name.empty() && Matches(name.substr(1), pattern));
    return !name.empty() && (pattern[0] == '?' || pattern[0] == name[0]) && Matches(name.substr(1), pattern.substr(1));
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    try {
        return engine::storage::ReadFile(path);
    } catch (const std::system_error& failure) {
        engine::log::Error("{}", failure.what());
        return std::nullopt;
    }
}

bool HasImageExtension(const std::filesystem::path& path) {
    constexpr std::string_view kExtensions[] = {".jpg", ".jpeg", ".png", ".gif", ".bmp"};
    // Lowercased first, so "photo.PNG" counts as an image.
    return std::ranges::count(kExtensions, engine::text::ToLower(path.extension().string())) > 0;
}

std::vector<std::string> GetFileNamesInDirectory(const std::filesystem::path& directoryPath,
                                                 std::string_view searchPattern) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directoryPath)) {
        // The pattern sees the full name, but only the stem is kept: "a.png" and "a.jpg" both
        // match "a.*" and give "a" twice.
        if (entry.is_regular_file() && Matches(entry.path().filename().string(), searchPattern)) {
            names.push_back(entry.path().stem().string());
        }
    }
    std::ranges::sort(names);
    return names;
}

}  // namespace kestrelfall::FileHelper
