/*
 * Serves typed settings from one key-value file and puts off its writes. Every change goes through
 * FileToChange, which sets a deadline unless one is running; a step in each frame's layout phase
 * saves once it has passed. The destructor of the store saves what is still waiting.
 */
#include "engine/storage/settings.h"

#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/scene/engine.h"
#include "engine/storage/files.h"
#include "engine/storage/key_value_file.h"

namespace engine::settings {
namespace {

/// Real seconds. Dragging a slider changes its setting in every frame, and each write waits for the disk.
constexpr double kSaveDelay = 1.0;

struct Store {
    ~Store() { file.Save(); }

    storage::KeyValueFile file{storage::DataFolder() / "settings.json"};
    std::optional<double> saveTime;
};
Global<Store> store;

const FrameSystem kSaveWhenDue(Phase::Layout, [] {
    // The store may not exist yet, in which case there is nothing to save.
    const Store* open = store.peek();
    if (open && open->saveTime && Clock::preciseRealTime() >= *open->saveTime) Save();
});

storage::KeyValueFile& FileToChange() {
    // A running deadline is not moved, or steady changes would put the write off for ever. Changes
    // at 10.0 and 10.9 are both written in the first frame from 11.0 on.
    if (!store->saveTime) store->saveTime = Clock::preciseRealTime() + kSaveDelay;
    return store->file;
}

template <class T>
T Get(std::string_view key, T defaultValue) {
    const T* value = std::get_if<T>(store->file.Find(key));
    return value ? *value : defaultValue;
}

}  // namespace

int GetInt(std::string_view key, int defaultValue) { return Get(key, defaultValue); }
float GetFloat(std::string_view key, float defaultValue) { return Get(key, defaultValue); }
std::string GetString(std::string_view key, std::string_view defaultValue) {
    return Get(key, std::string(defaultValue));
}

void SetInt(std::string_view key, int value) { FileToChange().Set(key, value); }
void SetFloat(std::string_view key, float value) { FileToChange().Set(key, value); }
void SetString(std::string_view key, std::string_view value) { FileToChange().Set(key, std::string(value)); }

bool HasKey(std::string_view key) { return store->file.Find(key) != nullptr; }
void DeleteKey(std::string_view key) { FileToChange().Remove(key); }
void DeleteAll() { FileToChange().RemoveAll(); }

bool Save() {
    // Cleared before the write, so that a failing disk is not tried again in every frame; the next
    // change sets a new deadline.
    store->saveTime.reset();
    return store->file.Save();
}

}  // namespace engine::settings
