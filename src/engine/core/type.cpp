/*
 * Keeps the registry of described types and carries out the generic work on them: lookup, calls,
 * field access and deep copying. NewType stores and describes a type, and AddRecord then makes a
 * record findable by name and by C++ type. Values pair a type with an address, and AsBase moves
 * that address to a base part before a member is reached. Copier walks two values of the same type
 * in step, following the function pointers and fields that the description filled in.
 */
#include "engine/core/type.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "engine/core/bound_event.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

struct Registry {
    // A deque, because growing it at the end leaves existing elements in place: both maps, and
    // types that name each other, hold their addresses.
    std::deque<Type> types;
    // The keys view `Type::name`, so a name must not change once the type is added.
    std::unordered_map<std::string_view, const Type*> byName;
    std::unordered_map<std::type_index, const Type*> byCppType;
};

Registry& registry() {
    // Built on the first call, so a caller that runs during static initialisation finds it ready
    // whatever the order of the source files.
    static Registry instance;
    return instance;
}

std::string UnqualifiedName(const std::type_info& cppType) {
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(cppType.name(), nullptr, nullptr, nullptr), std::free);
    const std::string name = demangled ? demangled.get() : cppType.name();
    // Searching back from the first '<' skips scopes within template arguments: "a::List<b::Item>"
    // becomes "List<b::Item>".
    const std::size_t scope = name.rfind("::", name.find('<'));
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::string_view WithoutUnderscore(std::string_view name) { return name.substr(name.starts_with('_') ? 1 : 0); }

}  // namespace

Type& detail::NewType(const std::type_info& cppType, void (*describe)(Type&)) {
    Type& type = registry().types.emplace_back();
    type.cppType = &cppType;
    type.name = UnqualifiedName(cppType);
    // Runs last, so it finds the name and C++ type set. It may add further types, since the
    // reference stays valid.
    describe(type);
    return type;
}

// `type.base` must be set before this call, as it decides who gets a contested name.
void detail::AddRecord(Type& type) {
    type.isRegistered = true;
    registry().byCppType.emplace(*type.cppType, &type);
    // Small nested records may share a name; data never spells theirs out, as it does that of a class with a base.
    const auto [entry, isNew] = registry().byName.emplace(type.name, &type);
    // A class with a base takes the name from a record without one, whichever came first. Between
    // two records without a base, the first keeps it.
    if (isNew || !type.base) return;
    if (entry->second->base) throw std::logic_error("Two registered classes are named " + type.name);
    entry->second = &type;
}

const Type* FindType(std::string_view name) {
    const auto found = registry().byName.find(name);
    return found == registry().byName.end() ? nullptr : found->second;
}

void ForEachType(const std::function<void(const Type&)>& visit) {
    // `visit` must not add types, because growing a deque invalidates the iterators of this loop.
    for (const Type& type : registry().types) {
        if (type.isRegistered) visit(type);
    }
}

const Type* FindType(const std::type_info& cppType) {
    const auto found = registry().byCppType.find(cppType);
    return found == registry().byCppType.end() ? nullptr : found->second;
}

Value ReflectObject(const Tracked& object) {
    const Type* type = FindType(typeid(object));
    // The cast to void finds the start of the most derived object, which is the address its type's
    // functions work on; the Tracked part may lie elsewhere in it.
    return type ? Value{type, const_cast<void*>(dynamic_cast<const void*>(&object))} : Value{};
}

Value Value::AsBase(const Type& base) const {
    Value part = *this;
    while (part && part.type != &base) {
        // Each step goes through `toBase`, since a base part need not share the address of the
        // whole object.
        part = part.type->base ? Value{part.type->base, part.type->toBase(part.data)} : Value{};
    }
    return part;
}

void Method::Invoke(Value object, std::span<const Value> arguments) const {
    // Does nothing when the object is not of the owner's class. The number of arguments is not
    // checked, so callers must supply one for each parameter.
    if (const Value part = object.AsBase(*owner)) thunk(*this, part.data, arguments.data());
}

// The object must derive from the field's owner, whose part of it `locate` starts from.
Value Field::In(Value object) const { return {type, locate(*this, object.AsBase(*owner).data)}; }

void Field::Set(Value object, Value value) const {
    if (setter.thunk) {
        setter.Invoke(object, {&value, 1});
    } else {
        CopyValue(In(object), value);
    }
}

// Stores only a view, so the tag's text must outlive the field. Returns the field to allow chained
// calls.
Field& Field::Tag(std::string_view tag) {
    tags.push_back(tag);
    return *this;
}

bool Field::HasTag(std::string_view tag) const { return std::ranges::find(tags, tag) != tags.end(); }

// The deleter travels with the storage, because a void pointer alone does not say how to destroy
// what it points to.
Box Type::Make() const { return create ? Box{this, std::shared_ptr<void>(create(), destroy)} : Box{}; }

bool Type::Is(const Type& other) const { return this == &other || (base && base->Is(other)); }

// The class's own fields come first, so one hides a base's field of the same name. "_speed" and
// "speed" match either way.
const Field* Type::FindField(std::string_view fieldName) const {
    for (const Field& field : fields) {
        if (WithoutUnderscore(field.name) == WithoutUnderscore(fieldName)) return &field;
    }
    return base ? base->FindField(fieldName) : nullptr;
}

const Type::Enumerator* Type::FindEnumerator(std::string_view memberName) const {
    const auto found = std::ranges::find(enumerators, memberName, &Enumerator::name);
    return found == enumerators.end() ? nullptr : &*found;
}

const Type::Enumerator* Type::FindEnumerator(std::int64_t value) const {
    const auto found = std::ranges::find(enumerators, value, &Enumerator::value);
    return found == enumerators.end() ? nullptr : &*found;
}

Box Pointee(Value shared) { return shared.type->share(shared.data); }

bool SetPointee(Value shared, const Box& object) {
    const Value part = object.value().AsBase(*shared.type->element);
    // An empty box passes this test and goes on to clear the pointer; an object of another class
    // leaves the pointer as it was.
    if (object && !part) return false;
    // Shares ownership of the whole object while pointing at its base part, so the last owner
    // still destroys the whole.
    shared.type->point(shared.data, std::shared_ptr<void>(object.storage, part.data));
    return true;
}

// Bases go first, so a class's operation can rely on its inherited part being finished.
void FinishReading(Value record) {
    if (record.type->base) FinishReading(record.AsBase(*record.type->base));
    if (record.type->afterRead.thunk) record.type->afterRead.Invoke(record, {});
}

void CheckRecord(Value record) {
    if (record.type->base) CheckRecord(record.AsBase(*record.type->base));
    if (record.type->check.thunk) record.type->check.Invoke(record, {});
}

void Copier::Redirect(const Tracked& original, const Tracked& copy) {
    _redirects.emplace_back(Handle(&original), Handle(&copy));
    _isSorted = false;
}

Handle Copier::Redirected(Handle handle) {
    // Sorting waits for the first lookup after a Redirect, so adding many redirects costs one
    // sort. They must be in place before the copy that needs them.
    if (!std::exchange(_isSorted, true)) std::ranges::sort(_redirects);
    const auto found = std::ranges::lower_bound(_redirects, handle, {}, &std::pair<Handle, Handle>::first);
    return found != _redirects.end() && found->first == handle ? found->second : handle;
}

Box Copier::Clone(const Box& original) {
    if (!original) return {};
    for (const auto& [source, clone] : _clones) {
        if (source == original.storage.get()) return clone;
    }
    const Box clone = original.type->Make();
    if (!clone) throw std::logic_error(original.type->name + " cannot be copied: it has no ENGINE_TYPE");
    // Noted before its contents are copied: an object that leads back to itself then finds this
    // clone instead of recursing without end.
    _clones.emplace_back(original.storage.get(), clone);
    Copy(clone.value(), original.value());
    return clone;
}

void Copier::Copy(Value to, Value from) {
    const Type& type = *to.type;
    if (type.assign) return type.assign(to.data, from.data);
    switch (type.kind) {
        case Kind::Record:
            // Nested records are copied, and finished, before the record that holds them.
            type.ForEachField([&](const Field& field) { Copy(field.In(to), field.In(from)); });
            return FinishReading(to);
        case Kind::List:
        case Kind::Optional:
            type.resize(to.data, type.size(from.data));
            for (std::size_t index = 0; index < type.size(from.data); ++index) {
                Copy({type.element, type.at(to.data, index)}, {type.element, type.at(from.data, index)});
            }
            return;
        case Kind::Map:
            type.resize(to.data, 0);
            for (std::size_t index = 0; index < type.size(from.data); ++index) {
                const void* key = type.keyAt(from.data, index);
                // Declared outside the `if` because `key` may point to it until the insertion
                // below.
                Handle redirected;
                if (type.key->kind == Kind::Reference)
                    key = &(redirected = Redirected(*static_cast<const Handle*>(key)));
                Copy({type.element, type.insert(to.data, key)}, {type.element, type.at(from.data, index)});
            }
            return;
        case Kind::Shared: SetPointee(to, Clone(Pointee(from))); return;
        case Kind::Reference: to.As<Handle>() = Redirected(from.As<Handle>()); return;
        case Kind::Callback:
            // The assignment alone would leave calls aimed at the original's objects and sharing
            // its constants, so each call is then redirected and its constant cloned.
            for (BoundCall& call : (BoundCalls::Of(to) = BoundCalls::Of(from)).calls) {
                call.target = Redirected(call.target);
                call.constant = Clone(call.constant);
            }
            return;
        default: return;
    }
}

}  // namespace engine
