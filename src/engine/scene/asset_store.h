#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/json.h"
#include "engine/scene/asset.h"

namespace engine {

/// The index of files, and all that has been loaded from them. Internal to engine/scene.
class AssetStore {
public:
    struct File {
        std::filesystem::path location;
        std::string path;          ///< In the index.
        std::optional<Json> json;  ///< Parsed once, and kept: variants and scenes are built from it again and again.
        Handle object;
        Ref<TextAsset> text;
        bool isLoaded = false;

        const Json& Document();
    };

    static constexpr std::string_view kScenesFolder = "scenes/";

    static AssetStore& Get();

    void Mount(const std::filesystem::path& folder);
    std::vector<std::string> List(std::string_view folder) const;

    /// Files that differ only in their extension share a path.
    std::span<const std::unique_ptr<File>> FilesAt(std::string_view path) const;
    File* FindJson(std::string_view path) const;
    File* FindScene(std::string_view name) const;
    const std::map<std::string, std::unique_ptr<File>, std::less<>>& scenes() const { return _scenes; }

    /// An asset or a template's root; null for a client-only template on the server.
    Tracked* Load(File& file);
    TextAsset& LoadText(File& file);
    Asset& Keep(std::unique_ptr<Asset> asset, const std::string& path = {});

    /// The asset that was made from an object written in place, so that every use of that object shares one.
    Ref<Asset>& InPlace(const Json& json) { return _inPlace[&json]; }

private:
    std::map<std::string, std::vector<std::unique_ptr<File>>, std::less<>> _files;
    std::map<std::string, std::unique_ptr<File>, std::less<>> _scenes;
    std::unordered_map<const Json*, Ref<Asset>> _inPlace;
    std::vector<std::unique_ptr<Asset>> _assets;
};

}  // namespace engine
