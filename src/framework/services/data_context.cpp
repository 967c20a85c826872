/*
 * Wraps values of many types in one comparable, printable form and carries their changes to the
 * components that show them. A value set in a context, or a change in an observable list held
 * there, raises contextChanged with a key. The bind context answers by calling Bind on the
 * bindables at and below its node that listen to that key. Values are stored before the event is
 * raised, so handlers read the new state.
 */
#include "framework/services/data_context.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/text.h"
#include "engine/scene/node.h"

namespace kestrelfall {

using engine::Kind;

DataValue::DataValue(engine::Box box) : _box(std::move(box)) {
    if (!_box) return;
    const auto [type, data] = _box.value();
    // A shared pointer is replaced by what it points to, so later type checks see the record and
    // not the pointer.
    if (type->kind == Kind::Shared) _box = engine::Pointee({type, data});
    // An empty optional becomes a piece with null data. A full one goes through this constructor
    // again by way of Piece, so an optional shared pointer is unwrapped twice.
    if (type->kind == Kind::Optional)
        *this = Piece({type->element, type->size(data) > 0 ? type->at(data, 0) : nullptr});
    if (type->kind == Kind::Reference && !_box.value().As<engine::Handle>()) _box = {};
}

DataValue DataValue::Piece(engine::Value piece) const {
    // The aliasing shared_ptr points at the piece but counts as an owner of the whole, so a field
    // or list item keeps its container alive.
    return engine::Box{piece.type, std::shared_ptr<void>(_box.storage, piece.data)};
}

std::string DataValue::ToString(std::string_view format) const {
    if (!_box) return {};
    const engine::Value value = _box.value();
    switch (value.type->kind) {
        case Kind::Bool: return engine::text::ToString(value.As<bool>());
        case Kind::Float: return engine::text::ToString(value.As<float>(), format);
        case Kind::Double: return engine::text::ToString(value.As<double>(), format);
        case Kind::String: return value.As<std::string>();
        case Kind::Integer:
        case Kind::Enum: {
            const std::int64_t number = value.type->getInteger(value.data);
            // A number with an enumerator prints as its name; without one it prints as digits in
            // the given format.
            const auto* member = value.type->FindEnumerator(number);
            return member ? std::string(member->name) : engine::text::ToString(number, format);
        }
        default: return value.type->name;
    }
}

std::vector<DataValue> DataValue::items() const {
    if (const auto* observable = As<ObservableList>()) return observable->items();
    std::vector<DataValue> items;
    const auto [type, data] = _box.value();
    // Testing data first keeps a null value from reaching type->kind.
    for (std::size_t index = 0; data && type->kind == Kind::List && index < type->size(data); ++index) {
        items.push_back(Piece({type->element, type->at(data, index)}));
    }
    return items;
}

std::vector<std::pair<std::string_view, DataValue>> DataValue::properties() const {
    std::vector<std::pair<std::string_view, DataValue>> properties;
    if (!_box) return properties;
    _box.type->ForEachField([&](const engine::Field& field) {
        // Drops a single leading underscore: "_hp" becomes "hp", and "__hp" becomes "_hp".
        properties.emplace_back(field.name.substr(field.name.starts_with('_') ? 1 : 0), Piece(field.In(_box.value())));
    });
    return properties;
}

bool DataValue::operator==(const DataValue& other) const {
    if (!_box || !other._box) return !_box && !other._box;
    // No conversion takes place, so the int 1 and the float 1 differ.
    if (_box.type != other._box.type) return false;
    if (_box.type->kind == Kind::Reference) return As<engine::Tracked>() == other.As<engine::Tracked>();
    const bool isScalar = _box.type->assign != nullptr;
    // Scalars compare by their printed text. Anything else is equal only at the same address, so
    // two copies of one record differ.
    return isScalar ? ToString() == other.ToString() : _box.storage == other._box.storage;
}

void ObservableList::Remove(const DataValue& item) {
    const auto found = std::find(_items.begin(), _items.end(), item);
    // Removes the first match only. Without a match this is an empty replacement at the end, which
    // still raises collectionChanged.
    RemoveRange(found - _items.begin(), found == _items.end() ? 0 : 1);
}

void ObservableList::Replace(std::size_t index, std::size_t count, std::vector<DataValue> items) {
    // The index is tested first so that the unsigned subtraction cannot wrap. In a list of 5,
    // index 3 with count 3 throws, because 3 > 2; index 5 with count 0 passes, which is how Add
    // appends.
    if (index > _items.size() || count > _items.size() - index) throw std::out_of_range("Outside the list " + _key);
    _items.insert(_items.erase(_items.begin() + index, _items.begin() + index + count), items.begin(), items.end());
    collectionChanged.Raise(_key);
}

void DataContext::Set(const std::string& key, DataValue value) {
    // A null leaves any earlier value under the key in place and raises nothing.
    if (!value) return;
    // AddUnique keeps a list that is set twice from reporting each change twice. The list reports
    // its own key, not the one used here: a list built with "a" but set under "b" announces "a",
    // and a bindable that listens to "b" is not called.
    if (auto* list = value.As<ObservableList>())
        list->collectionChanged.AddUnique(this, &DataContext::OnCollectionChanged);
    _activeBinds.insert_or_assign(key, std::move(value));
    contextChanged.Raise(key);
}

ENGINE_TYPE(DataBindContext, engine::Component) { type.Method("BindAll", &DataBindContext::BindAll); }

DataBindContext::DataBindContext() { _dataContext.contextChanged.Add(this, &DataBindContext::BindChanged); }

void DataBindContext::BindChanged(const std::string& key) {
    for (IBindable* bindable : node().GetAllInChildren<IBindable>()) {
        if (bindable->key().empty() || bindable->key() == key) bindable->Bind(_dataContext);
    }
}

void DataBindContext::BindAll() {
    // Keys are not checked here, so a bindable may get a context that lacks its key and must test
    // ContainsKey before it uses operator[], which would throw.
    for (IBindable* bindable : node().GetAllInChildren<IBindable>()) bindable->Bind(_dataContext);
}

}  // namespace kestrelfall
