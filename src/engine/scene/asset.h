#pragma once

#include <string>

#include "engine/core/describe.h"
#include "engine/core/ref.h"

namespace engine {

/// Shared data that the asset store owns until shutdown: a definition, a mesh, a clip. A JSON asset is an object with
/// "$type"; it may also be written in place of a reference to it. See assets.h for loading.
class Asset : public Tracked {
public:
    std::string name;  ///< The last part of its path, unless the data says otherwise.

    /// Empty for an asset that was written in place or made by code.
    const std::string& path() const { return _path; }

private:
    friend class AssetStore;
    std::string _path;
};

/// A .txt, .csv or .xml file, or a .json file as it stands.
class TextAsset : public Asset {
public:
    std::string text;
};

}  // namespace engine
