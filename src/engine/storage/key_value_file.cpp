/*
 * Loads a JSON object into a sorted map once, at construction, and answers every lookup from
 * there. Changes only mark the map as changed until Save writes all of it back as a whole. Two
 * kinds of failed load differ in what follows: a damaged file may be replaced by the next save,
 * one that could not be read may not.
 */
#include "engine/storage/key_value_file.h"

#include <cmath>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"

namespace engine::storage {
namespace {

/// JSON does not tell 1 from 1.0, so a float is written as {"float": 1}.
constexpr std::string_view kFloat = "float";

Json ToJson(const KeyValueFile::Entry& entry) {
    if (const float* number = std::get_if<float>(&entry)) return Json::Object{{std::string(kFloat), *number}};
    return std::visit([](const auto& value) { return Json(value); }, entry);
}

KeyValueFile::Entry FromJson(const Json& json) {
    if (json.isString()) return json.AsString();
    // An object can only be a wrapped float here, the counterpart of what ToJson writes.
    if (json.isObject()) return json[kFloat].AsFloat();
    return static_cast<int>(json.AsInt());
}

}  // namespace

KeyValueFile::KeyValueFile(std::filesystem::path path) : _path(std::move(path)) {
    try {
        if (std::filesystem::exists(_path)) Parse(ReadFile(_path));
    } catch (const std::system_error& failure) {
        // From here on Save refuses to write, so that a file which may be intact is not replaced
        // by an almost empty one.
        _isUnreadable = true;
        log::Error("{}", failure.what());
    } catch (const DataError&) {
        // Not the parser's own message: that quotes the file, which may hold secrets.
        log::Error("{} is damaged, and is ignored", _path.string());
        // Parse may have stored some entries before it met the bad one.
        _entries.clear();
    }
}

void KeyValueFile::Parse(std::string_view text) {
    const Json document = Json::Parse(text);
    for (const auto& [key, value] : document.members()) _entries[key] = FromJson(value);
}

const KeyValueFile::Entry* KeyValueFile::Find(std::string_view key) const {
    const auto found = _entries.find(key);
    return found == _entries.end() ? nullptr : &found->second;
}

void KeyValueFile::Set(std::string_view key, Entry entry) {
    // JSON has no way to write it, and one such value must not cost the whole file.
    if (const float* number = std::get_if<float>(&entry); number && !std::isfinite(*number)) return Remove(key);
    // The comparison covers the kind as well: the int 1 and the float 1 differ, so a change of
    // kind is saved.
    if (const Entry* old = Find(key); old && *old == entry) return;
    _entries.insert_or_assign(std::string(key), std::move(entry));
    _hasChanges = true;
}

void KeyValueFile::Remove(std::string_view key) { _hasChanges |= _entries.erase(std::string(key)) > 0; }

bool KeyValueFile::Save() {
    if (!_hasChanges) return true;
    if (_isUnreadable) return false;
    try {
        Json::Object members;
        for (const auto& [key, entry] : _entries) members.push_back({key, ToJson(entry)});
        WriteFile(_path, Json(std::move(members)).Dump(2) + "\n");
        // Reached only when the write did not throw. After a failure the mark stays, and the next
        // Save tries again.
        _hasChanges = false;
    } catch (const std::exception& failure) {
        log::Error("{}", failure.what());
    }
    return !_hasChanges;
}

void KeyValueFile::RemoveAll() {
    _hasChanges = _hasChanges || !_entries.empty();
    _entries.clear();
}

}  // namespace engine::storage
