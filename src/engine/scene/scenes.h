#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

enum class LoadMode {
    Single,    ///< Replaces all loaded scenes, but for the nodes that are kept across them.
    Additive,  ///< Joins them.
};

/// A scene change that has been asked for.
struct SceneLoad {
    static constexpr float kHeldProgress = 0.9f;

    std::string name;
    LoadMode mode = LoadMode::Single;
    bool allowActivation = true;  ///< While false the load waits at `kHeldProgress`, and later loads wait behind it.
    float progress = 0.0f;
    bool isDone = false;
};

/// Scenes are the files of assets/scenes/, by file name. Changes happen at the end of a frame, in the order asked for.
namespace scenes {

/// At the end of this frame. An unknown name throws `DataError`; ask `Exists` first about a name from outside.
std::shared_ptr<SceneLoad> Load(std::string_view name, LoadMode mode = LoadMode::Single);
/// The same, but it first spends a frame's end on reading the file, so that it can be watched and held.
std::shared_ptr<SceneLoad> LoadAsync(std::string_view name, LoadMode mode = LoadMode::Single);
/// Only for a scene that was added.
void Unload(std::string_view name);

bool Exists(std::string_view name);
bool IsLoaded(std::string_view name);
/// The scene that was last loaded singly, where new nodes go. Empty before the first.
const std::string& activeName();

/// From this program's list in assets/project.json; empty outside it.
std::string NameAt(int buildIndex);

/// Raised after the scene's `OnCreate` and `OnEnable`, and before its `OnFirstFrame`.
Event<const std::string&, LoadMode>& LoadedEvent();

/// For the engine.
void ApplyRequests();

}  // namespace scenes
}  // namespace engine
