#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine::storage {

/// Numbers and texts by key, kept as a JSON object in a file. Failures are logged, never thrown: a file that is damaged
/// or cannot be opened reads as empty, and one that could not be opened is never overwritten.
class KeyValueFile {
public:
    using Entry = std::variant<int, float, std::string>;

    explicit KeyValueFile(std::filesystem::path path);

    /// Null when absent.
    const Entry* Find(std::string_view key) const;
    void Set(std::string_view key, Entry entry);
    void Remove(std::string_view key);
    void RemoveAll();

    /// Writes the file if anything has changed; false if that failed.
    bool Save();

private:
    void Parse(std::string_view text);

    std::filesystem::path _path;
    std::map<std::string, Entry, std::less<>> _entries;
    bool _hasChanges = false;
    bool _isUnreadable = false;
};

}  // namespace engine::storage
