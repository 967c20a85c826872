#pragma once

#include <any>
#include <string>

#include "content/resources/game_resources.h"

namespace kestrelfall {

/// Holds the caches that must not outlive the current scene.
class GameResourcesCacheManager : public engine::Component {
public:
    /// Made when the scene has none.
    static GameResourcesCacheManager& instance();

    /// Made on first use. Null when the name is taken by a cache of other types.
    template <class Key, class T>
    static AssetCache<Key, T>* LoadCache(std::string_view name) {
        std::any& cache = instance()._caches[std::string(name)];
        if (!cache.has_value()) cache = AssetCache<Key, T>();
        return std::any_cast<AssetCache<Key, T>>(&cache);
    }

private:
    std::map<std::string, std::any> _caches;
};

}  // namespace kestrelfall
