#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/erased_pointer.h"
#include "engine/core/ref.h"

// The type registry as its readers see it: the loaders, the copier and the serialisers. To describe a type, or to get
// the `Type` of a C++ type, include registry.h.
namespace engine {

class Json;
struct Type;

/// A view of one object of a known type.
struct Value {
    const Type* type = nullptr;
    void* data = nullptr;

    explicit operator bool() const { return data != nullptr; }

    /// Unchecked: for when `type->kind` has said what it is.
    template <class T>
    T& As() const {
        return *static_cast<T*>(data);
    }

    /// The part of a record that is a `base`; empty when it does not derive from that.
    Value AsBase(const Type& base) const;
};

/// A value of any type, with its storage. Copies share it.
struct Box {
    const Type* type = nullptr;
    std::shared_ptr<void> storage;

    Value value() const { return {type, storage.get()}; }
    explicit operator bool() const { return storage != nullptr; }
};

/// An operation that data can bind by name.
struct Method {
    std::string_view name;
    const Type* owner = nullptr;
    std::vector<const Type*> parameters;  ///< Pointers and references to tracked objects appear as `Ref`s.
    detail::ErasedPointer function;
    void (*thunk)(const Method&, void* object, const Value* arguments) = nullptr;

    /// The arguments must be of the parameters' types; any beyond them are ignored.
    void Invoke(Value object, std::span<const Value> arguments) const;
};

struct Field {
    std::string_view name;
    const Type* owner = nullptr;
    const Type* type = nullptr;
    detail::ErasedPointer member;
    void* (*locate)(const Field&, void* object) = nullptr;
    Method setter;                       ///< Without a thunk when the field is plain.
    std::vector<std::string_view> tags;  ///< Notes for the serialisers, which say what they look for.

    /// The stored value. Loading and copying write this directly.
    Value In(Value object) const;
    /// Changes a live object, through the setter when there is one. Bound callbacks and animation use this.
    void Set(Value object, Value value) const;

    Field& Tag(std::string_view tag);
    bool HasTag(std::string_view tag) const;
};

enum class Kind {
    Bool,
    Integer,
    Float,
    Double,
    String,
    Enum,
    Record,     ///< Any class, components and assets included.
    List,       ///< std::vector, std::array.
    Optional,   ///< Accessed as a list of at most one.
    Map,        ///< OrderedMap.
    Shared,     ///< std::shared_ptr to a record, possibly of a derived class.
    Reference,  ///< Ref; its data is a `Handle`.
    Callback,   ///< BoundEvent; `at(data, 0)` is its `BoundCalls`.
};

/// What the registry knows of one C++ type. There is one per type, so they compare by address.
struct Type {
    struct Enumerator {
        std::string_view name;
        std::int64_t value;
    };

    Kind kind = Kind::Record;
    std::string name;  ///< Without namespace or enclosing class.
    const std::type_info* cppType = nullptr;

    /// Null for an abstract or unregistered record.
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;
    /// Only for types that hold no record and no reference; `CopyValue` serves for all.
    void (*assign)(void* to, const void* from) = nullptr;

    // Integers and enumerations. Setting fails for a number that does not fit.
    std::int64_t (*getInteger)(const void*) = nullptr;
    bool (*setInteger)(void*, std::int64_t) = nullptr;
    std::vector<Enumerator> enumerators;

    // Lists, optionals and maps. Resizing fails beyond what the container can hold; a map resizes only to 0.
    const Type* element = nullptr;  ///< Also what a shared pointer or a reference is declared to point to.
    const Type* key = nullptr;
    std::size_t (*size)(const void*) = nullptr;
    bool (*resize)(void*, std::size_t) = nullptr;
    void* (*at)(void*, std::size_t) = nullptr;
    const void* (*keyAt)(const void*, std::size_t) = nullptr;
    void* (*insert)(void*, const void* key) = nullptr;

    // Shared pointers; see `Pointee` and `SetPointee`.
    Box (*share)(const void*) = nullptr;
    void (*point)(void*, std::shared_ptr<void> element) = nullptr;

    // References.
    bool (*accepts)(const Tracked&) = nullptr;

    // Callbacks.
    std::vector<const Type*> arguments;

    // Records. Fields and methods are the class's own, in the order in which it registered them.
    bool isRegistered = false;
    const Type* base = nullptr;
    void* (*toBase)(void*) = nullptr;
    std::vector<Field> fields;
    std::vector<Method> methods;
    Method afterRead;
    Method check;
    detail::ErasedPointer shorthand;
    bool (*readShorthand)(const Type&, void*, const Json&) = nullptr;
    unsigned traits = 0;  ///< `T::TraitsOf<T>()` where the class has that: the scene notes a component's hooks here.

    /// A new default value; empty when there is no `create`.
    Box Make() const;

    bool Is(const Type& other) const;
    /// These search the bases too. A field's leading underscore is optional.
    const Field* FindField(std::string_view name) const;
    const Enumerator* FindEnumerator(std::string_view name) const;
    const Enumerator* FindEnumerator(std::int64_t value) const;

    /// Inherited fields first.
    template <class Visit>
    void ForEachField(Visit&& visit) const {
        if (base) base->ForEachField(visit);
        for (const Field& field : fields) visit(field);
    }
};

/// Registered records only; null otherwise.
const Type* FindType(std::string_view name);
/// Every registered record, in the order of registration.
void ForEachType(const std::function<void(const Type&)>& visit);
const Type* FindType(const std::type_info& cppType);

/// The object as its most derived class; empty when that is not registered.
Value ReflectObject(const Tracked& object);

/// What a shared pointer holds, as its most derived class; empty for null.
Box Pointee(Value shared);
/// Fails when the object is not of the pointer's class. An empty box clears the pointer.
bool SetPointee(Value shared, const Box& object);

/// Runs the `AfterRead` operations of a record, its bases' first. Every reader calls this once the fields are in.
void FinishReading(Value record);
/// Runs the `Check` operations of a record, its bases' first.
void CheckRecord(Value record);

/// Deep copies by registered fields. Objects that were shared within what it copies stay shared.
class Copier {
public:
    /// References to `original` will lead to `copy`; all others are kept.
    void Redirect(const Tracked& original, const Tracked& copy);
    void Copy(Value to, Value from);
    Box Clone(const Box& original);

private:
    Handle Redirected(Handle handle);

    std::vector<std::pair<Handle, Handle>> _redirects;
    bool _isSorted = true;
    std::vector<std::pair<const void*, Box>> _clones;
};

inline void CopyValue(Value to, Value from) { Copier().Copy(to, from); }

}  // namespace engine
