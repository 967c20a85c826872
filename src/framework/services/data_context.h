#pragma once

#include <map>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/scene/component.h"

// Data binding: code puts values into a `DataBindContext` by key, and the bindable components below it show them.
namespace kestrelfall {

/// Any value: a number, flag, text, colour, `Ref`, registered record, vector or `ObservableList`. It shares what a
/// `shared_ptr` points to, and copies anything else.
class DataValue {
public:
    DataValue() = default;
    DataValue(engine::Box box);
    DataValue(const char* text) : DataValue(std::string(text)) {}
    template <class T>
    DataValue(T value) : DataValue(engine::Box{&engine::TypeOf<T>(), std::make_shared<T>(std::move(value))}) {}

    /// False for null.
    explicit operator bool() const { return static_cast<bool>(_box); }

    /// Null unless it is a `T`, or a `Ref` to one.
    template <class T>
    T* As() const {
        if (!_box || _box.type->kind != engine::Kind::Reference) {
            return static_cast<T*>(_box.value().AsBase(engine::TypeOf<T>()).data);
        }
        return dynamic_cast<T*>(_box.value().As<engine::Handle>().tracked());
    }

    /// Only numbers heed the format.
    std::string ToString(std::string_view format = {}) const;
    /// Of a list; none for anything else.
    std::vector<DataValue> items() const;
    /// The registered fields of a record, by their names without a leading underscore.
    std::vector<std::pair<std::string_view, DataValue>> properties() const;

    /// The same object, or equal numbers, flags or texts.
    bool operator==(const DataValue& other) const;

private:
    /// A piece of this value, which keeps the whole alive.
    DataValue Piece(engine::Value piece) const;

    engine::Box _box;
};

class INotifyCollectionChanged {
public:
    engine::Event<const std::string&> collectionChanged;  ///< With the collection's key.

protected:
    ~INotifyCollectionChanged() = default;
};

/// A list that reports each change. Put it in a context as a `shared_ptr`, to go on changing it.
class ObservableList final : public INotifyCollectionChanged {
public:
    explicit ObservableList(std::string key) : _key(std::move(key)) {}

    const std::vector<DataValue>& items() const { return _items; }
    const DataValue& operator[](std::size_t index) const { return _items.at(index); }

    /// A position outside the list throws `std::out_of_range`.
    void Set(std::size_t index, DataValue item) { Replace(index, 1, {std::move(item)}); }
    void Insert(std::size_t index, DataValue item) { Replace(index, 0, {std::move(item)}); }
    void Add(DataValue item) { Insert(_items.size(), std::move(item)); }
    void AddRange(const std::vector<DataValue>& items) { Replace(_items.size(), 0, items); }
    void Remove(const DataValue& item);
    void RemoveRange(std::size_t index, std::size_t count) { Replace(index, count, {}); }
    void Clear() { RemoveRange(0, _items.size()); }

private:
    void Replace(std::size_t index, std::size_t count, std::vector<DataValue> items);

    std::string _key;
    std::vector<DataValue> _items;
};

class DataContext : public engine::Tracked {
public:
    engine::Event<const std::string&> contextChanged;  ///< With the key; also when a list that it was given changes.

    bool ContainsKey(const std::string& key) const { return _activeBinds.contains(key); }
    /// The key must be present.
    const DataValue& operator[](const std::string& key) const { return _activeBinds.at(key); }
    /// Ignores null.
    void Set(const std::string& key, DataValue value);

private:
    void OnCollectionChanged(const std::string& key) { contextChanged.Raise(key); }

    std::map<std::string, DataValue> _activeBinds;
};

class IBindable {
public:
    /// The one that it listens to; empty for all.
    virtual std::string_view key() const = 0;
    virtual void Bind(const DataContext& context) = 0;

protected:
    ~IBindable() = default;
};

/// A component of a list's entry that wants the item itself.
class IModel {
public:
    virtual const DataValue& model() const = 0;
    virtual void setModel(DataValue model) = 0;

protected:
    ~IModel() = default;
};

/// Hands its values to the active `IBindable`s on and below its node.
class DataBindContext : public engine::Component {
public:
    DataBindContext();

    bool ContainsKey(const std::string& key) const { return _dataContext.ContainsKey(key); }
    const DataValue& operator[](const std::string& key) const { return _dataContext[key]; }
    void Set(const std::string& key, DataValue value) { _dataContext.Set(key, std::move(value)); }

    void BindChanged(const std::string& key);
    void BindAll();

private:
    DataContext _dataContext;
};

}  // namespace kestrelfall
