/*
 * Looks up assets by name in a table that is itself an asset.
 */
#include "framework/services/asset_tables.h"

#include <stdexcept>

#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(AssetDictionary, engine::Asset) { type.Field("assets", &AssetDictionary::assets); }

ENGINE_TYPE(AssetList, engine::Asset) { type.Field("assets", &AssetList::assets); }

engine::Tracked* AssetDictionary::operator[](std::string_view key) const {
    // A name that is present with an empty reference gives null and does not throw.
    if (const auto* asset = assets.Find(key)) return asset->get();
    throw std::out_of_range(name + " has no asset named " + std::string(key));
}

}  // namespace kestrelfall
