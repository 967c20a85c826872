/*
 * Loads assets and parsed records by path, with or without a cache. Assets come straight from the
 * engine; records are parsed from the text of an asset as XML or JSON. The cached variants look up
 * the key first, and load and store only on a miss. The path plays no part in the lookup, so a
 * caller must use one key for one path within a cache.
 */
#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "engine/scene/assets.h"
#include "framework/services/data_serializer.h"

namespace kestrelfall {

// The transparent comparison lets a string view search string keys without building a string. An
// entry's reference keeps its asset in use.
template <class Key, class T>
using AssetCache = std::map<Key, engine::Ref<T>, std::less<>>;

// Shared pointers, so a record lives on with its holders even after its entry is gone.
template <class Key, class T>
using RecordCache = std::map<Key, std::shared_ptr<T>, std::less<>>;

/// Loads by resource path, optionally through a cache that the caller owns (null for none). Whatever is missing is
/// null, and is never cached.
class GameResources {
public:
    // What the engine throws passes through to the caller; only the text path catches data errors.
    template <class T>
    static T* Load(std::string_view path) {
        return engine::assets::Load<T>(path);
    }

    /// The record in a text asset. A malformed one is logged as an error.
    template <class T>
    static std::shared_ptr<T> DeserializeXmlData(std::string_view path) {
        return Deserialize<T>(path, serialization::Form::Xml);
    }

    template <class T>
    static std::shared_ptr<T> DeserializeJsonData(std::string_view path) {
        return Deserialize<T>(path, serialization::Form::Json);
    }

    // The key's type may differ from the cache's, as with a string view against string keys,
    // provided that the two compare and convert.
    template <class Like, class Key, class T>
    static T* TryLoadFromCache(std::string_view path, const Like& key, AssetCache<Key, T>* cache) {
        if (!cache) return Load<T>(path);
        // An entry whose reference is empty counts as a miss.
        if (const auto found = cache->find(key); found != cache->end() && found->second) return found->second.get();
        T* asset = Load<T>(path);
        // Assigning matters for such an empty entry, which a plain insert would leave in place. A
        // failed load stores nothing, so the next call tries again.
        if (asset) cache->insert_or_assign(Key(key), asset);
        return asset;
    }

    // The caching shared by both formats; the deserializer is any callable that takes the path and
    // returns a record or null.
    template <class Like, class Key, class T, class Deserializer>
    static std::shared_ptr<T> TryDeserializeDataFromCache(std::string_view path, const Like& key,
                                                          RecordCache<Key, T>* cache, Deserializer deserializer) {
        if (!cache) return deserializer(path);
        if (const auto found = cache->find(key); found != cache->end()) return found->second;
        std::shared_ptr<T> record = deserializer(path);
        // The search has just missed, so inserting is enough. The copy leaves cache and caller
        // sharing one record.
        if (record) cache->emplace(key, record);
        return record;
    }

    template <class Like, class Key, class T>
    static std::shared_ptr<T> TryDeserializeXmlDataFromCache(std::string_view path, const Like& key,
                                                             RecordCache<Key, T>* cache) {
        return TryDeserializeDataFromCache(path, key, cache, &DeserializeXmlData<T>);
    }

    template <class Like, class Key, class T>
    static std::shared_ptr<T> TryDeserializeJsonDataFromCache(std::string_view path, const Like& key,
                                                              RecordCache<Key, T>* cache) {
        return TryDeserializeDataFromCache(path, key, cache, &DeserializeJsonData<T>);
    }

private:
    template <class T>
    static std::shared_ptr<T> Deserialize(std::string_view path, serialization::Form form) {
        const std::string_view text = LoadText(path);
        // Missing, unreadable and empty texts all end here as null, without reaching the parser.
        // The view borrows the asset's text, so it is parsed at once and not kept.
        return text.empty() ? nullptr : serialization::ReadAs<T>(form, text);
    }

    /// Empty when it is missing or cannot be read.
    static std::string_view LoadText(std::string_view path);
};

}  // namespace kestrelfall
