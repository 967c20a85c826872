/*
 * Queues scene changes and carries them out when `ApplyRequests` is called, unloads before loads.
 * `Load` and `LoadAsync` push the same kind of entry, and its `progress` tells `ApplyRequests`
 * whether the file is still to be read or the scene can be activated.
 */
#include "engine/scene/scenes.h"

#include <fmt/core.h>

#include <algorithm>
#include <deque>

#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/scene/application.h"
#include "engine/scene/asset_store.h"
#include "engine/scene/tree_builder.h"
#include "engine/scene/world.h"

namespace engine::scenes {
namespace {

struct Requests {
    std::deque<std::shared_ptr<SceneLoad>> loads;
    std::vector<std::string> unloads;
    Event<const std::string&, LoadMode> loaded;
};
Global<Requests> requests;

Node* FindLoaded(std::string_view name) {
    for (const auto& scene : World::Get().scenes()) {
        if (scene->name == name) return scene.get();
    }
    return nullptr;
}

void Activate(SceneLoad& load) {
    World& world = World::Get();
    Node& scene = world.AddScene(load.name);
    // The new scene is built while it is inactive and the old ones still stand, so an error in its
    // file is thrown before any of them is destroyed. Its hooks wait for `ActivateScene`, after
    // the old scenes have gone.
    TreeBuilder().BuildScene(*AssetStore::Get().FindScene(load.name), scene);
    while (load.mode == LoadMode::Single && &world.activeScene() != &scene) world.DestroyScene(world.activeScene());
    world.ActivateScene(scene);
    load.progress = 1.0f;
    load.isDone = true;
    requests->loaded.Raise(load.name, load.mode);
}

}  // namespace

std::shared_ptr<SceneLoad> LoadAsync(std::string_view name, LoadMode mode) {
    if (!Exists(name)) throw DataError(fmt::format("There is no scene \"{}\"", name));
    return requests->loads.emplace_back(std::make_shared<SceneLoad>(std::string(name), mode));
}

std::shared_ptr<SceneLoad> Load(std::string_view name, LoadMode mode) {
    std::shared_ptr<SceneLoad> load = LoadAsync(name, mode);
    // Starting at the held mark makes `ApplyRequests` skip the reading pass and activate at once.
    load->progress = SceneLoad::kHeldProgress;
    return load;
}

void Unload(std::string_view name) { requests->unloads.emplace_back(name); }

bool Exists(std::string_view name) { return AssetStore::Get().FindScene(name) != nullptr; }

bool IsLoaded(std::string_view name) { return FindLoaded(name) != nullptr; }

const std::string& activeName() { return World::Get().activeScene().name; }

std::string NameAt(int buildIndex) {
    const std::vector<std::string>& names = application::buildScenes();
    return buildIndex >= 0 && buildIndex < std::ssize(names) ? names[buildIndex] : std::string();
}

Event<const std::string&, LoadMode>& LoadedEvent() { return requests->loaded; }

void ApplyRequests() {
    // The list is taken out first, so an unload that a hook asks for meanwhile waits for the next
    // call. Unknown names and the active scene are passed over.
    for (const std::string& name : std::exchange(requests->unloads, {})) {
        Node* scene = FindLoaded(name);
        if (scene && scene != &World::Get().activeScene()) World::Get().DestroyScene(*scene);
    }
    // What a loading scene asks for waits until that scene has had a frame.
    for (std::size_t due = requests->loads.size(); due > 0; --due) {
        const std::shared_ptr<SceneLoad> load = requests->loads.front();
        // A fresh load has progress 0: it is raised to 0.9, its file is read, and the call ends.
        // The next call finds 0.9 and goes on to activate.
        if (std::exchange(load->progress, SceneLoad::kHeldProgress) < SceneLoad::kHeldProgress) {
            AssetStore::Get().FindScene(load->name)->Document();
            return;
        }
        if (!load->allowActivation) return;
        // Taken off the queue before its hooks run, so a load that throws is not tried again.
        requests->loads.pop_front();
        Activate(*load);
    }
}

}  // namespace engine::scenes
