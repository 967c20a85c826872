/*
 * Stores the pairs in one vector in the order they were added, and finds a key by comparing from
 * the front. Other operations on keys go through that same search.
 */
#pragma once

#include <utility>
#include <vector>

namespace engine {

/// A map that keeps insertion order. Look-up is linear, which wins at the sizes of designer data.
template <class Key, class Value>
class OrderedMap {
public:
    using Entry = std::pair<Key, Value>;

    OrderedMap() = default;
    // Entries are taken as given: if a key is repeated, `Find` sees the first one.
    OrderedMap(std::initializer_list<Entry> entries) : _entries(entries) {}

    /// Null when absent. Adding or removing an entry moves the others.
    template <class Like>
    const Value* Find(const Like& key) const {
        for (const Entry& entry : _entries) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }

    template <class Like>
    Value* Find(const Like& key) {
        // Casting away const is sound here, because this overload runs on a map that is not const.
        return const_cast<Value*>(std::as_const(*this).Find(key));
    }

    template <class Like>
    bool Contains(const Like& key) const {
        return Find(key) != nullptr;
    }

    // Returns a copy, so the result stays valid when the map changes.
    template <class Like>
    Value ValueOr(const Like& key, Value fallback = {}) const {
        const Value* value = Find(key);
        return value ? *value : fallback;
    }

    Value& operator[](const Key& key) {
        Value* value = Find(key);
        // An absent key is appended with a default value, so even reading through this operator
        // can grow the map.
        return value ? *value : _entries.emplace_back(key, Value()).second;
    }

    template <class Like>
    bool Remove(const Like& key) {
        // Erases each entry with an equal key, and tells whether there was one.
        return std::erase_if(_entries, [&](const Entry& entry) { return entry.first == key; }) > 0;
    }

    void clear() { _entries.clear(); }
    bool empty() const { return _entries.empty(); }
    std::size_t size() const { return _entries.size(); }
    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};

}  // namespace engine
