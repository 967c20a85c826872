/*
 * Builds run-time descriptions of C++ types, so that code holding only a Type and a void pointer
 * can read, write, resize and call them. TypeOf makes one Type per C++ type, and the matching
 * Shape fills in its kind and accessors. For a class, ENGINE_TYPE runs RegisterType during static
 * initialisation, which adds the base, fields and methods through a TypeBuilder. Accessors are
 * lambdas without captures; what they need at run time, such as a member pointer, is stored erased
 * in the Field, Method or Type and cast back to its exact type inside the lambda.
 */
#pragma once

#include <array>
#include <optional>
#include <type_traits>
#include <utility>

#include <boost/preprocessor/seq/for_each.hpp>
#include <boost/preprocessor/stringize.hpp>
#include <boost/preprocessor/variadic/to_seq.hpp>

#include "engine/core/describe.h"
#include "engine/core/enum.h"
#include "engine/core/ordered_map.h"
#include "engine/core/type.h"

/// Describes a component, asset or record once, for loading, copying, serialising, binding and `--set`. Write it in the
/// class's source file and namespace, with the base class if it has one:
///
///     ENGINE_TYPE(HealingPad, engine::Component) {
///         type.Field("amount", &HealingPad::amount);
///         type.Method("Recharge", &HealingPad::Recharge);
///     }
///
/// Members that data names as they are named in the class can be listed at once: `ENGINE_FIELDS(amount,
/// rechargeTime);`. To describe private members, put `ENGINE_FRIEND(HealingPad);` in the class.
#define ENGINE_TYPE(Class, ...)                                                  \
    void DescribeType(::engine::TypeBuilder<Class>& type);                       \
    [[maybe_unused]] static const bool ENGINE_JOIN(kIsRegistered, __COUNTER__) = \
        ::engine::RegisterType<Class __VA_OPT__(, ) __VA_ARGS__>(DescribeType);  \
    void DescribeType([[maybe_unused]] ::engine::TypeBuilder<Class>& type)

// The extra step lets `__COUNTER__` expand before `##` pastes it; pasted directly, each name would
// end in the literal word and two types in one source file would clash.
#define ENGINE_JOIN(a, b) ENGINE_JOIN_EXPANDED(a, b)
#define ENGINE_JOIN_EXPANDED(a, b) a##b

/// Inside `ENGINE_TYPE`: a field for each member, under the member's own name.
#define ENGINE_FIELDS(...) BOOST_PP_SEQ_FOR_EACH(ENGINE_FIELD_NAMED_AS_MEMBER, ~, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__))
// Takes the class from the builder's `Described`, so the list need not repeat it. Works only where
// a builder named `type` is in scope.
#define ENGINE_FIELD_NAMED_AS_MEMBER(r, unused, member) \
    type.Field(BOOST_PP_STRINGIZE(member), &std::remove_cvref_t<decltype(type)>::Described::member);

namespace engine {

template <class... Args>
class BoundEvent;
class BoundCalls;

template <class T>
const Type& TypeOf();

/// A view of the object as its declared type.
template <class T>
Value Reflect(T& object) {
    // Drops const, so a view of a const object can be written through: whoever receives it must
    // only read.
    return {&TypeOf<std::remove_const_t<T>>(), const_cast<std::remove_const_t<T>*>(&object)};
}

/// A deep copy of the same derived class.
template <class T>
std::shared_ptr<T> Clone(const std::shared_ptr<T>& original) {
    // Starts as a null pointer. What is reflected is the pointer itself, not its target, so the
    // copy goes through the shared pointer's own `share` and `point` accessors, which can carry
    // the derived type.
    std::shared_ptr<T> copy;
    CopyValue(Reflect(copy), Reflect(original));
    return copy;
}

namespace detail {

Type& NewType(const std::type_info& cppType, void (*describe)(Type&));
void AddRecord(Type& type);

// Needs a T that can be default-constructed. Both functions must come from the same T, since
// `destroy` deletes through exactly the type that `create` made.
template <class T>
void DescribeLifetime(Type& type) {
    type.create = []() -> void* { return new T(); };  // Owned by the caller of `create`, through `destroy`.
    type.destroy = [](void* value) { delete static_cast<T*>(value); };
}

template <class T>
void DescribeContainer(Type& type, Kind kind, const Type& element) {
    DescribeLifetime<T>(type);
    type.kind = kind;
    type.element = &element;
}

// The general case: numbers, flags, enumerations and text. For any other class it sets nothing,
// and RegisterType supplies the rest. Containers and references have the specialisations below.
template <class T>
struct Shape {
    static void Describe(Type& type) {
        if constexpr (!std::is_class_v<T> || std::is_same_v<T, std::string>) {
            DescribeLifetime<T>(type);
            type.assign = [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); };
            // Whatever matches no earlier test counts as Integer, so a new scalar kind needs its
            // own line before the last one.
            type.kind = std::is_same_v<T, bool>          ? Kind::Bool
                        : std::is_same_v<T, float>       ? Kind::Float
                        : std::is_same_v<T, double>      ? Kind::Double
                        : std::is_same_v<T, std::string> ? Kind::String
                        : std::is_enum_v<T>              ? Kind::Enum
                                                         : Kind::Integer;
            static_assert(!std::is_pointer_v<T>, "Describe a Ref or a shared_ptr, not a raw pointer");
        }
        // Flags and enumerations pass here too, so they can be read and set as whole numbers
        // besides having their own kind.
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            type.getInteger = [](const void* value) {
                return static_cast<std::int64_t>(*static_cast<const T*>(value));
            };
            type.setInteger = [](void* value, std::int64_t number) {
                // Converts there and back to refuse what does not fit, leaving the old value in
                // place. For an 8-bit unsigned target, 300 becomes 44, which is not 300; for a
                // bool, 2 becomes 1 and is refused as well.
                if (static_cast<std::int64_t>(static_cast<T>(number)) != number) return false;
                *static_cast<T*>(value) = static_cast<T>(number);
                return true;
            };
        }
        if constexpr (std::is_enum_v<T>) {
            for (const auto& [name, value] : kEnumMembers<T>) {
                type.enumerators.push_back({name, static_cast<std::int64_t>(value)});
            }
        }
    }
};

template <class Element>
struct Shape<std::vector<Element>> {
    using T = std::vector<Element>;
    static void Describe(Type& type) {
        DescribeContainer<T>(type, Kind::List, TypeOf<Element>());
        type.size = [](const void* list) { return static_cast<const T*>(list)->size(); };
        // The index is not checked, and the address holds only until the vector next reallocates,
        // so fetch it again after a resize.
        type.at = [](void* list, std::size_t index) -> void* { return &(*static_cast<T*>(list))[index]; };
        type.resize = [](void* list, std::size_t size) {
            static_cast<T*>(list)->resize(size);
            return true;
        };
    }
};

template <class Element, std::size_t kSize>
struct Shape<std::array<Element, kSize>> {
    using T = std::array<Element, kSize>;
    static void Describe(Type& type) {
        DescribeContainer<T>(type, Kind::List, TypeOf<Element>());
        type.size = [](const void*) { return kSize; };
        type.at = [](void* list, std::size_t index) -> void* { return &(*static_cast<T*>(list))[index]; };
        // The length is fixed, so a shorter size resets the tail to defaults and a longer one is
        // refused. With 4 elements, size 2 resets elements 2 and 3 and answers true; size 5
        // touches nothing and answers false.
        type.resize = [](void* list, std::size_t size) {
            for (std::size_t index = size; index < kSize; ++index) (*static_cast<T*>(list))[index] = Element();
            return size <= kSize;
        };
    }
};

// Treated as a list of at most one element: the size is 0 or 1, and `at` ignores its index but
// needs a value to be there.
template <class Element>
struct Shape<std::optional<Element>> {
    using T = std::optional<Element>;
    static void Describe(Type& type) {
        DescribeContainer<T>(type, Kind::Optional, TypeOf<Element>());
        type.size = [](const void* optional) -> std::size_t { return static_cast<const T*>(optional)->has_value(); };
        type.at = [](void* optional, std::size_t) -> void* { return &**static_cast<T*>(optional); };
        // Asking for size 1 keeps a value that is already there and otherwise adds a default one.
        // Sizes above 1 change nothing and answer false.
        type.resize = [](void* data, std::size_t size) {
            T& optional = *static_cast<T*>(data);
            if (size == 0) optional.reset();
            if (size == 1 && !optional) optional.emplace(Element());
            return size <= 1;
        };
    }
};

template <class Key, class Element>
struct Shape<OrderedMap<Key, Element>> {
    using T = OrderedMap<Key, Element>;
    static void Describe(Type& type) {
        DescribeContainer<T>(type, Kind::Map, TypeOf<Element>());
        type.key = &TypeOf<Key>();
        type.size = [](const void* map) { return static_cast<const T*>(map)->size(); };
        type.at = [](void* map, std::size_t index) -> void* { return &static_cast<T*>(map)->begin()[index].second; };
        type.keyAt = [](const void* map, std::size_t index) -> const void* {
            return &static_cast<const T*>(map)->begin()[index].first;
        };
        // Entries are added by key through the map's own `operator[]`; the result is the address
        // of the element, for the caller to fill.
        type.insert = [](void* map, const void* key) -> void* {
            return &(*static_cast<T*>(map))[*static_cast<const Key*>(key)];
        };
        // Can only clear. Any other size answers false, even the current one, because a new entry
        // would need a key.
        type.resize = [](void* map, std::size_t size) {
            if (size == 0) static_cast<T*>(map)->clear();
            return size == 0;
        };
    }
};

template <class Element>
struct Shape<std::shared_ptr<Element>> {
    using T = std::shared_ptr<Element>;
    static void Describe(Type& type) {
        DescribeContainer<T>(type, Kind::Shared, TypeOf<Element>());
        // Hands out the target under its actual class when that class has a Type, and otherwise
        // under the declared one, as for a null pointer.
        type.share = [](const void* data) -> Box {
            const T& pointer = *static_cast<const T*>(data);
            if constexpr (std::is_polymorphic_v<Element>) {
                Element* object = pointer.get();
                if (const Type* derived = object ? FindType(typeid(*object)) : nullptr) {
                    // `dynamic_cast<void*>` gives the start of the whole object, which may differ
                    // from the address of its Element part. The aliasing constructor pairs that
                    // address with the original's ownership, so the object stays alive as long as
                    // the box.
                    return {derived, std::shared_ptr<void>(pointer, dynamic_cast<void*>(object))};
                }
            }
            return {&TypeOf<Element>(), pointer};
        };
        // A cast from void cannot adjust an address, so the pointer passed in must already be that
        // of the Element part, not of a derived object whose base lies elsewhere.
        type.point = [](void* pointer, std::shared_ptr<void> element) {
            *static_cast<T*>(pointer) = std::static_pointer_cast<Element>(std::move(element));
        };
    }
};

template <class Target>
struct Shape<Ref<Target>> {
    static void Describe(Type& type) {
        DescribeContainer<Ref<Target>>(type, Kind::Reference, TypeOf<std::remove_const_t<Target>>());
        // Tests by dynamic cast, so a target may be an interface that the tracked object
        // implements.
        type.accepts = [](const Tracked& object) { return dynamic_cast<const Target*>(&object) != nullptr; };
    }
};

/// How an argument crosses the registry: by value, but tracked objects as `Ref`s.
template <class Argument>
struct Passing {
    using Plain = std::remove_cvref_t<Argument>;
    using Stored = Plain;
    static bool IsPresent(Value) { return true; }
    static Plain& Load(Value value) { return value.As<Plain>(); }
};

// A pointer parameter accepts an empty reference: Load then gives null, as it does for an object
// of another class. Reading the argument as a Handle works for a `Ref` to any target type.
template <class Target>
struct Passing<Target*> {
    using Stored = Ref<Target>;
    static bool IsPresent(Value) { return true; }
    static Target* Load(Value value) { return dynamic_cast<Target*>(value.As<Handle>().tracked()); }
};

template <class Target>
    requires std::is_base_of_v<Tracked, Target>
struct Passing<Target&> {
    using Stored = Ref<Target>;
    // A reference parameter cannot be null, so a missing or mismatched target makes the thunk skip
    // the whole call.
    static bool IsPresent(Value value) { return Passing<Target*>::Load(value) != nullptr; }
    static Target& Load(Value value) { return *Passing<Target*>::Load(value); }
};

// Sets no `create` or `destroy`. The argument types listed are the stored forms, so a tracked
// object appears as a `Ref`.
template <class... Args>
struct Shape<BoundEvent<Args...>> {
    static void Describe(Type& type) {
        type.kind = Kind::Callback;
        type.arguments = {&TypeOf<typename Passing<Args>::Stored>()...};
        type.at = [](void* event, std::size_t) -> void* { return &static_cast<BoundEvent<Args...>*>(event)->bound; };
    }
};

// Wraps a function in a thunk with one signature for all methods. `arguments` must hold one value
// per parameter, in order and of the stored types, since the count is not checked here. A returned
// result is dropped.
template <class T, class Function, class... Parameters>
Method MakeMethod(std::string_view name, Function function) {
    const auto thunk = [](const Method& method, void* object, const Value* arguments) {
        [&]<std::size_t... kIndex>(std::index_sequence<kIndex...>) {
            // Tests all arguments before loading any for the call, so a method never runs with
            // only some of them. Without parameters the fold is true and the call goes ahead.
            if (!(Passing<Parameters>::IsPresent(arguments[kIndex]) && ...)) return;
            const auto call = method.function.As<Function>();
            if constexpr (std::is_member_function_pointer_v<Function>) {
                (static_cast<T*>(object)->*call)(Passing<Parameters>::Load(arguments[kIndex])...);
            } else {
                call(*static_cast<T*>(object), Passing<Parameters>::Load(arguments[kIndex])...);
            }
        }(std::index_sequence_for<Parameters...>());
    };
    return {name, &TypeOf<T>(), {&TypeOf<typename Passing<Parameters>::Stored>()...}, ErasedPointer(function), thunk};
}

// T is the described class and Owner the one that declares the method. They differ for an
// inherited method, and the object pointer is always cast to T first, because that is what it
// points to.
template <class T, class Result, class Owner, class... Parameters>
Method MethodOf(std::string_view name, Result (Owner::*method)(Parameters...)) {
    return MakeMethod<T, decltype(method), Parameters...>(name, method);
}

template <class T, class Result, class Owner, class... Parameters>
Method MethodOf(std::string_view name, Result (Owner::*method)(Parameters...) const) {
    return MakeMethod<T, decltype(method), Parameters...>(name, method);
}

template <class T, class Result, class... Parameters>
Method MethodOf(std::string_view name, Result (*function)(T&, Parameters...)) {
    return MakeMethod<T, decltype(function), Parameters...>(name, function);
}

template <class T, class Lambda>
    requires std::is_class_v<Lambda>
Method MethodOf(std::string_view name, Lambda lambda) {
    // The plus turns a lambda without captures into a plain function pointer, which selects the
    // overload above; a lambda with captures does not compile.
    return MethodOf<T>(name, +lambda);
}

}  // namespace detail

// Created on first use, so source files may register in any order, and a base or element may be
// asked for before its own registration has run. Fields are added only after this returns, so a
// class holding a vector of shared pointers to itself does not re-enter its own initialiser.
template <class T>
const Type& TypeOf() {
    static const Type& type = detail::NewType(typeid(T), &detail::Shape<T>::Describe);
    return type;
}

/// The `type` inside `ENGINE_TYPE`. Names must be literals.
template <class T>
class TypeBuilder {
public:
    using Described = T;

    explicit TypeBuilder(Type& type) : _type(type) {}

    /// A number, flag, text, enumeration, record, `Ref` or `BoundEvent`, or a vector, array, optional, `OrderedMap` or
    /// shared pointer of those. A `Ref`'s target must be complete here.
    template <class Stored, class Owner>
    engine::Field& Field(std::string_view name, Stored Owner::* member) {
        // Casts to T before applying the member pointer, so a field inherited from Owner is found
        // at the right offset.
        const auto locate = [](const engine::Field& field, void* object) -> void* {
            return &(static_cast<T*>(object)->*field.member.As<Stored Owner::*>());
        };
        _type.fields.push_back({name, &_type, &TypeOf<Stored>(), detail::ErasedPointer(member), locate});
        return _type.fields.back();
    }

    /// A field that callbacks and animations change through a setter.
    template <class Stored, class Owner, class Setter>
    engine::Field& Field(std::string_view name, Stored Owner::* member, Setter setter) {
        engine::Field& field = Field(name, member);
        // Stored with the field and not among the methods, so the setter does not add a callable
        // method of that name.
        field.setter = detail::MethodOf<T>(name, setter);
        return field;
    }

    /// A member function, or a lambda without captures whose first parameter is `T&`. Names may be overloaded.
    template <class Function>
    void Method(std::string_view name, Function function) {
        // Appends without looking for the name, so each overload stays a separate entry.
        _type.methods.push_back(detail::MethodOf<T>(name, function));
    }

    /// Runs after the fields were read or copied: the place to rebuild what is derived from them.
    template <class Function>
    void AfterRead(Function function) {
        // There is one slot, so a second call replaces the first; the same holds for Check.
        _type.afterRead = detail::MethodOf<T>("AfterRead", function);
    }

    /// Looks over values read from data before they come to life: it throws `DataError` for what could never work, and
    /// runs on every component of a scene that is checked, as for `--set` before the program starts.
    template <class Function>
    void Check(Function function) {
        _type.check = detail::MethodOf<T>("Check", function);
    }

    /// Reads JSON that is not an object, such as a colour's "#rrggbb". It answers false to decline.
    void Shorthand(bool (*read)(T&, const Json&)) {
        _type.shorthand = detail::ErasedPointer(read);
        // `decltype(read)` only names the pointer's type, so the lambda captures nothing; the
        // pointer itself comes back from the `type` argument.
        _type.readShorthand = [](const Type& type, void* object, const Json& json) {
            return type.shorthand.As<decltype(read)>()(*static_cast<T*>(object), json);
        };
    }

private:
    Type& _type;
};

// Returns true only so that a static variable can be initialised with it, which is what makes
// registration run before main.
template <class T, class Base = void>
bool RegisterType(void (*describe)(TypeBuilder<T>&)) {
    Type& type = const_cast<Type&>(TypeOf<T>());
    // An abstract class, or one without a default constructor, is still described but gets no
    // `create`.
    if constexpr (std::is_default_constructible_v<T>) detail::DescribeLifetime<T>(type);
    if constexpr (requires { T::template TraitsOf<T>(); }) type.traits = T::template TraitsOf<T>();
    if constexpr (!std::is_void_v<Base>) {
        type.base = &TypeOf<Base>();
        // The base part may not lie at the start of a T when there are several bases, so the
        // address is adjusted by a typed cast.
        type.toBase = [](void* object) -> void* { return static_cast<Base*>(static_cast<T*>(object)); };
    }
    TypeBuilder<T> builder(type);
    describe(builder);
    // Comes last, so that the record is added with its base, fields and methods in place.
    detail::AddRecord(type);
    return true;
}

}  // namespace engine
