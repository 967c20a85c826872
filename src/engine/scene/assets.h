#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/asset.h"
#include "engine/scene/node.h"

/// Assets and templates by path. A path has no extension and is only ever looked up in an index, never joined onto a
/// folder, so it may carry an id from anywhere. assets/resources/ is the top of the index; the other folders of
/// assets/ keep their names ("art/...").
///
/// The same path gives the same object. A missing path or a wrong type gives null; a broken file throws `DataError`.
namespace engine::assets {

namespace detail {
Tracked* Load(std::string_view path, bool (*isWanted)(const Tracked&));
TextAsset* LoadText(std::string_view path);
Asset& Keep(std::unique_ptr<Asset> asset);
}  // namespace detail

/// `T` is an asset class, `Node` for a template, or a component class for that component on a template's root.
template <class T>
T* Load(std::string_view path) {
    if constexpr (std::is_same_v<T, TextAsset>) {
        return detail::LoadText(path);
    } else if constexpr (std::is_base_of_v<Component, T>) {
        const Node* root = Load<Node>(path);
        return root ? root->Get<T>() : nullptr;
    } else {
        const auto isWanted = [](const Tracked& object) { return dynamic_cast<const T*>(&object) != nullptr; };
        return static_cast<T*>(detail::Load(path, isWanted));
    }
}

/// The paths in and below a folder, sorted; "" lists everything but scenes.
std::vector<std::string> List(std::string_view folder);
/// Of the files directly in a folder whose names start with `prefix`, what follows it: the ids of a kind of asset.
std::vector<std::string> ListIds(std::string_view folder, std::string_view prefix);

template <class T>
std::vector<T*> LoadAll(std::string_view folder) {
    std::vector<T*> loaded;
    for (const std::string& path : List(folder)) {
        if (T* asset = Load<T>(path)) loaded.push_back(asset);
    }
    return loaded;
}

/// An asset made by code, which the store keeps like any other.
template <class T>
T& Create() {
    return static_cast<T&>(detail::Keep(std::make_unique<T>()));
}

/// Indexes a folder laid out like assets/. Its files hide earlier ones of the same name that have not been loaded yet.
void Mount(const std::filesystem::path& folder);

/// The assets/ folder that lies beside the program or above it.
const std::filesystem::path& ShippedFolder();

/// Loads every file of the index, scenes too (without bringing them to life), to find the broken ones.
void LoadEverything();

/// Teaches the store a file extension (".png"). Declare one with static lifetime beside the asset class. `read` gets
/// the file's bytes, and throws `DataError` if it cannot use them.
struct Format {
    Format(std::string_view extension, std::unique_ptr<Asset> (*read)(std::string bytes));
};

}  // namespace engine::assets
