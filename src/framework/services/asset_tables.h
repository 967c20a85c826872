#pragma once

#include "engine/core/ordered_map.h"
#include "engine/scene/asset.h"
#include "engine/scene/node.h"

namespace kestrelfall {

/// Assets and templates by name.
class AssetDictionary : public engine::Asset {
public:
    engine::OrderedMap<std::string, engine::Ref<engine::Tracked>> assets;

    /// Throws `std::out_of_range` for a name that it lacks.
    engine::Tracked* operator[](std::string_view key) const;

    /// Null unless the name leads to a `T`, or to a template that has a `T` on its root.
    template <class T = engine::Tracked>
    T* TryGetValue(std::string_view key) const {
        const engine::Ref<engine::Tracked> asset = assets.ValueOr(key);
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            if (const auto* root = asset.As<engine::Node>()) return root->Get<T>();
        }
        return asset.As<T>();
    }
};

/// Assets and templates by position.
class AssetList : public engine::Asset {
public:
    std::vector<engine::Ref<engine::Tracked>> assets;

    /// Throws `std::out_of_range` outside the list.
    engine::Tracked* operator[](std::size_t index) const { return assets.at(index).get(); }
};

}  // namespace kestrelfall
