/*
 * Indexes the files of mounted folders and turns them into assets and templates when they are
 * first asked for. `Mount` enters each file by path, or by bare name for scenes, without reading
 * it. `Load` then chooses by extension: text, a registered format, or JSON, which becomes an asset
 * or a template. Results are remembered in the `File`, while `Keep` hands the assets themselves to
 * the store. The functions of `assets` work on the one shared `store`.
 */
#include "engine/scene/asset_store.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/scene/assets.h"
#include "engine/scene/data_reader.h"
#include "engine/scene/tree_builder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

Global<AssetStore> store;

using ReadFormat = std::unique_ptr<Asset> (*)(std::string);

// A static inside a function, because `Format` objects with static lifetime in other source files
// may register before this file's own globals are constructed.
std::map<std::string, ReadFormat>& formats() {
    static std::map<std::string, ReadFormat> instance;
    return instance;
}

std::string ReadFile(const fs::path& location) {
    const std::ifstream stream(location, std::ios::binary);
    if (!stream) throw DataError("the file cannot be read");
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return std::move(bytes).str();
}

// Runs `read` and puts the file's location in front of a `DataError`. Nested loads each add
// theirs, so a broken b.json reached from a.json reads "a.json: b.json: ...".
template <class Read>
decltype(auto) NamingFile(const fs::path& location, Read read) {
    try {
        return read();
    } catch (const DataError& error) {
        throw DataError(fmt::format("{}: {}", location.string(), error.what()));
    }
}

bool IsText(const fs::path& extension) { return extension == ".txt" || extension == ".csv" || extension == ".xml"; }

}  // namespace

ENGINE_TYPE(Asset) { type.Field("name", &Asset::name); }
ENGINE_TYPE(TextAsset, Asset) { type.Field("text", &TextAsset::text); }

const Json& AssetStore::File::Document() {
    // A parse that throws leaves `json` empty, so the next call tries again. Once set, it must
    // stay where it is: `InPlace` uses the addresses of values inside it as keys.
    if (!json) json = NamingFile(location, [&] { return Json::Parse(ReadFile(location)); });
    return *json;
}

AssetStore& AssetStore::Get() { return *store; }

void AssetStore::Mount(const fs::path& folder) {
    const std::size_t prefixLength = (folder / "").native().size();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const fs::path extension = entry.path().extension();
        std::string path = entry.path().native().substr(prefixLength);
        if (path.find('/') == std::string::npos) continue;
        path.resize(path.size() - extension.native().size());
        // "resources/items/sword" is indexed as "items/sword", while "art/ship" keeps its folder.
        if (path.starts_with("resources/")) path.erase(0, path.find('/') + 1);

        auto file = std::make_unique<File>(entry.path(), path);
        if (path.starts_with(kScenesFolder)) {
            auto& scene = _scenes[entry.path().stem().string()];
            if (!scene || !scene->json) scene = std::move(file);
            continue;
        }
        auto& files = _files[path];
        // A document that has been parsed stays, as others may hold pointers into it. The stable
        // sort leaves it ahead of a newcomer with the same extension, so lookups still meet the
        // old one first.
        std::erase_if(files,
                      [&](const auto& other) { return other->location.extension() == extension && !other->json; });
        files.push_back(std::move(file));
        std::ranges::stable_sort(files, {}, [](const auto& each) { return each->location.extension(); });
    }
}

std::vector<std::string> AssetStore::List(std::string_view folder) const {
    const std::string prefix =
        folder.empty() || folder.ends_with('/') ? std::string(folder) : fmt::format("{}/", folder);
    std::vector<std::string> paths;
    // The map is sorted, so the paths with this prefix lie side by side. The slash added to "art"
    // keeps "artwork/..." out.
    for (auto entry = _files.lower_bound(prefix); entry != _files.end() && entry->first.starts_with(prefix); ++entry) {
        paths.push_back(entry->first);
    }
    return paths;
}

std::span<const std::unique_ptr<AssetStore::File>> AssetStore::FilesAt(std::string_view path) const {
    const auto found = _files.find(path);
    if (found == _files.end()) return {};
    return found->second;
}

AssetStore::File* AssetStore::FindJson(std::string_view path) const {
    for (const auto& file : FilesAt(path)) {
        if (file->location.extension() == ".json") return file.get();
    }
    return nullptr;
}

AssetStore::File* AssetStore::FindScene(std::string_view name) const {
    const auto found = _scenes.find(name);
    return found == _scenes.end() ? nullptr : found->second.get();
}

Tracked* AssetStore::Load(File& file) {
    // Marked before any reading: a file that refers back to this one gets what `object` holds by
    // now, instead of loading without end. A null result is remembered too.
    if (std::exchange(file.isLoaded, true)) return file.object.tracked();

    // JSON objects are entered in `file` before their fields are read, so that files may refer to each other.
    const fs::path extension = file.location.extension();
    try {
        if (IsText(extension)) {
            file.object = Handle(&LoadText(file));
        } else if (extension != ".json") {
            const auto format = formats().find(extension.string());
            if (format == formats().end()) return nullptr;
            auto asset = NamingFile(file.location, [&] { return format->second(ReadFile(file.location)); });
            file.object = Handle(&Keep(std::move(asset), file.path));
        } else if (const Json& json = file.Document(); json.Find("$type") || json.Find("$base")) {
            NamingFile(file.location, [&] { DataReader().ReadAsset(json, file.path, file.object); });
        } else {
            TreeBuilder().BuildTemplate(file);
        }
    } catch (const DataError&) {
        // Lets a later call try again, rather than return null or a half-read object.
        file.isLoaded = false;
        throw;
    }
    return file.object.tracked();
}

// Cached apart from `object`, so that one .json file can give both the asset it describes and its
// raw text.
TextAsset& AssetStore::LoadText(File& file) {
    if (!file.text) {
        auto asset = std::make_unique<TextAsset>();
        asset->text = NamingFile(file.location, [&] { return ReadFile(file.location); });
        file.text = static_cast<TextAsset&>(Keep(std::move(asset), file.path));
    }
    return *file.text;
}

// The store owns the asset from here, and its address holds while `_assets` grows. For
// "items/sword" the name is "sword"; without a slash, `npos` plus one is 0 and the whole path is
// the name.
Asset& AssetStore::Keep(std::unique_ptr<Asset> asset, const std::string& path) {
    asset->_path = path;
    asset->name = path.substr(path.rfind('/') + 1);
    return *_assets.emplace_back(std::move(asset));
}

// Files that share the path are loaded in order of extension until one yields a wanted object, so
// those before it are loaded as well.
Tracked* assets::detail::Load(std::string_view path, bool (*isWanted)(const Tracked&)) {
    for (const auto& file : store->FilesAt(path)) {
        Tracked* object = store->Load(*file);
        if (object && isWanted(*object)) return object;
    }
    return nullptr;
}

TextAsset* assets::detail::LoadText(std::string_view path) {
    for (const auto& file : store->FilesAt(path)) {
        if (IsText(file->location.extension())) return &store->LoadText(*file);
    }
    AssetStore::File* json = store->FindJson(path);
    return json ? &store->LoadText(*json) : nullptr;
}

Asset& assets::detail::Keep(std::unique_ptr<Asset> asset) { return store->Keep(std::move(asset)); }

std::vector<std::string> assets::List(std::string_view folder) { return store->List(folder); }

std::vector<std::string> assets::ListIds(std::string_view folder, std::string_view prefix) {
    std::vector<std::string> ids;
    for (const std::string& path : List(folder)) {
        // `folder` must come without a closing slash, as one more character is cut off. With
        // "items" and "item_", "items/item_sword" gives "sword", and "items/item_old/axe" is left
        // out for its second slash.
        const std::string_view name = std::string_view(path).substr(folder.size() + 1);
        if (name.starts_with(prefix) && name.find('/') == name.npos) ids.emplace_back(name.substr(prefix.size()));
    }
    return ids;
}

void assets::Mount(const fs::path& folder) { store->Mount(folder); }

const fs::path& assets::ShippedFolder() {
    static const fs::path folder = [] {
        const fs::path program = fs::read_symlink("/proc/self/exe");
        // For /opt/game/bin/run this tries /opt/game/bin, /opt/game, /opt and /, then stops
        // because the root has no relative part.
        for (fs::path above = program; above.has_relative_path();) {
            above = above.parent_path();
            if (fs::exists(above / "assets/project.json")) return above / "assets";
        }
        throw DataError(fmt::format("There is no assets folder beside or above {}", program.string()));
    }();
    return folder;
}

void assets::LoadEverything() {
    for (const std::string& path : List("")) {
        for (const auto& file : store->FilesAt(path)) store->Load(*file);
    }
    // Scenes are not in `List`, so they need a pass of their own. The first broken file ends the
    // run with its `DataError`.
    for (const auto& [name, file] : store->scenes()) TreeBuilder().CheckScene(*file);
}

assets::Format::Format(std::string_view extension, ReadFormat read) { formats().emplace(extension, read); }

}  // namespace engine
