/*
 * Turns a parsed stream into our own records. Builder has the whole stream parsed first, then
 * walks from the root reference, led by the declared type of each value. Shared objects are built
 * once and remembered by their stream object, so that later references and cycles meet the same
 * one. Work is charged to the budget that parsing has already drawn on, and a failure unlinks what
 * was built before the error goes on.
 */
#include <fmt/core.h>

#include <algorithm>

#include "engine/core/data_error.h"
#include "engine/core/registry.h"
#include "framework/services/serialization/nrbf.h"
#include "framework/services/serialization/nrbf_stream.h"

namespace kestrelfall::nrbf {
namespace {

using engine::DataError;
using engine::Kind;
using engine::Type;
using engine::Value;

[[noreturn]] void ThrowMismatch(const Type& wanted) {
    throw DataError(fmt::format("the stream holds something else in place of {:.80}", wanted.name));
}

template <class T>
T Expect(const Item& item, const Type& wanted) {
    if (!std::holds_alternative<T>(item)) ThrowMismatch(wanted);
    return std::get<T>(item);
}

/// Clears the shared pointers in a value, so that the cycles of an abandoned graph do not keep it alive.
void Unlink(Value value) {
    const Type& type = *value.type;
    if (type.kind == Kind::Shared) engine::SetPointee(value, {});
    if (type.kind == Kind::Record) type.ForEachField([&](const engine::Field& field) { Unlink(field.In(value)); });
    // Containers are walked by their elements. Shared pointers are cleared and not followed, so a
    // cycle cannot trap the recursion; Build calls this for each object it made.
    for (std::size_t index = 0; type.size && index < type.size(value.data); ++index) {
        Unlink({type.element, type.at(value.data, index)});
    }
}

/// Builds our values from a stream's objects, led by the declared types.
class Builder {
public:
    explicit Builder(std::string_view bytes) : _budget(bytes.size()), _stream(Stream::Parse(bytes, _budget)) {}

    void Build(Value root) {
        try {
            // The root pointer is set only after its whole graph has been read, so a failure on
            // the way leaves it as it was.
            Read(Reference{_stream.rootId}, root);
        } catch (...) {
            for (const auto& [object, built] : _built) Unlink(built.box.value());
            throw;
        }
    }

private:
    struct Built {
        engine::Box box;
        int height = 0;  ///< Levels of records from this one down.
    };

    const Object& Resolve(const Item& item, Object::Shape shape, const Type& wanted) const {
        const Object& object = _stream.objects.at(Expect<Reference>(item, wanted).id);
        if (object.shape != shape) ThrowMismatch(wanted);
        return object;
    }

    /// `className` is that of a generic class without its arguments, or else the whole name.
    const Object& ResolveClass(const Item& item, std::string_view className, const Type& wanted) {
        const Object& object = Resolve(item, Object::Shape::Class, wanted);
        // One character more than the wanted name is enough to tell Foo from FooBar, however long
        // the name is. A generic name is cut at its bracket, so Foo[[Bar]] counts as Foo.
        const std::string_view name = object.layout->name.substr(0, className.size() + 1);
        if (name.substr(0, name.find('[')) != className) ThrowMismatch(wanted);
        // MemberOf searches the members one by one, and many references may lead to one object, so
        // each visit is paid for.
        _budget.Spend(object.items.size());
        return object;
    }

    static const Item& MemberOf(const Object& object, std::string_view name) {
        const auto& members = object.layout->members;
        const auto found = std::ranges::find(members, name, &ClassLayout::Member::name);
        if (found == members.end())
            throw DataError(fmt::format("{:.80} lacks the member {}", object.layout->name, name));
        // Items and members run in parallel: the parser splits a run of nulls in a class into one
        // item for each member.
        return object.items[found - members.begin()];
    }

    void Read(const Item& item, Value value) {
        const Type& type = *value.type;
        _budget.Spend(1);
        // Null is accepted for what can be absent. A primitive or an enum falls through to the
        // switch, where it fails as a mismatch.
        if (std::holds_alternative<Nulls>(item) && !FindPrimitive(type) && type.kind != Kind::Enum) {
            if (type.kind == Kind::Shared) engine::SetPointee(value, {});
            if (type.kind == Kind::Optional) type.resize(value.data, 0);
            return;
        }
        switch (type.kind) {
            case Kind::Bool: value.As<bool>() = Expect<bool>(item, type); return;
            case Kind::Float: value.As<float>() = static_cast<float>(Expect<double>(item, type)); return;
            case Kind::Double: value.As<double>() = Expect<double>(item, type); return;
            case Kind::Integer: return ReadInteger(item, value);
            case Kind::Enum: return ReadInteger(MemberOf(ResolveClass(item, type.name, type), kEnumMember), value);
            case Kind::String: return ReadString(Resolve(item, Object::Shape::String, type), value);
            case Kind::Record: return ReadRecord(ResolveClass(item, type.name, type), value);
            case Kind::Shared: return ReadShared(Resolve(item, Object::Shape::Class, *type.element), value);
            case Kind::List: return ReadList(item, value);
            case Kind::Map: return ReadMap(ResolveClass(item, kDictionaryClass, type), value);
            case Kind::Optional: type.resize(value.data, 1); return Read(item, {type.element, type.at(value.data, 0)});
            default: ThrowMismatch(type);
        }
    }

    static void ReadInteger(const Item& item, Value value) {
        if (!value.type->setInteger(value.data, Expect<std::int64_t>(item, *value.type))) ThrowMismatch(*value.type);
    }

    void ReadString(const Object& text, Value value) {
        // One text may be referred to many times and is copied each time. A text of 160 bytes
        // costs 10 on top of the 1 that Read spends.
        _budget.Spend(text.text.size() / 16);
        value.As<std::string>() = text.text;
    }

    void Reach(int depth) {
        if (depth > kMaxDepth) throw DataError("the objects are nested too deeply");
        _deepest = std::max(_deepest, depth);
    }

    void ReadRecord(const Object& object, Value record) {
        Reach(++_depth);
        auto [members, isNew] = _members.try_emplace(record.type);
        if (isNew) members->second = SavedMembersOf(*record.type);
        for (const SavedMember& member : members->second) {
            if (!member.isRepeat) Read(MemberOf(object, member.name), member.field->In(record));
        }
        engine::FinishReading(record);
        --_depth;
    }

    engine::Box Make(const ClassLayout& layout, const Type& declared) {
        const Type* type = layout.name == declared.name
                               ? &declared
                               : VersionDeserializationBinder::BindToType(layout.libraryName, layout.name);
        if (!type || !type->Is(declared) || !type->create) {
            throw DataError(fmt::format("\"{:.80}\" is no known kind of {}", layout.name, declared.name));
        }
        return type->Make();
    }

    void ReadShared(const Object& object, Value shared) {
        if (const auto known = _built.find(&object); known != _built.end()) {
            // A chain that was built link by link is as deep as any other when its destructors run.
            Reach(_depth + known->second.height);
        } else {
            // The object is made before its entry, so a failing Make leaves no empty box for Build
            // to unlink. The entry in turn exists before the members are read, which lets a cycle
            // find it.
            Built& built = _built[&object] = {Make(*object.layout, *shared.type->element)};
            _budget.Spend(object.items.size());
            // _deepest restarts here to measure this object alone. Begun at depth 3 with one
            // record nested in it, it reaches 5 and gets height 2; a later reference to it from
            // depth 199 would make 201 and fail.
            const int deepestBefore = std::exchange(_deepest, _depth);
            ReadRecord(object, built.box.value());
            built.height = _deepest - _depth;
            _deepest = std::max(_deepest, deepestBefore);
        }
        // An object is built for the first field that reaches it, and a later field of another
        // type may not accept it.
        if (!engine::SetPointee(shared, _built[&object].box)) ThrowMismatch(*shared.type->element);
    }

    /// From a generic list or a bare array.
    void ReadList(const Item& item, Value list) {
        const Type& type = *list.type;
        const Object& holder = _stream.objects.at(Expect<Reference>(item, type).id);
        if (holder.shape == Object::Shape::Array) return ReadItems(holder, holder.length, list);

        const Object& generic = ResolveClass(item, kListClass, type);
        const Object& array = Resolve(MemberOf(generic, "_items"), Object::Shape::Array, type);
        // A negative size becomes a huge unsigned number here and fails the check below.
        const auto size = static_cast<std::size_t>(Expect<std::int64_t>(MemberOf(generic, "_size"), type));
        if (size > array.length) throw DataError("a list's size lies outside its capacity");
        ReadItems(array, size, list);
    }

    void ReadItems(const Object& array, std::size_t count, Value list) {
        const Type& type = *list.type;
        // Paid before the memory is taken, because a run of nulls can claim a great length in a
        // few bytes.
        _budget.Spend(count);
        // Emptied first, so that elements left alone by a null are new ones and not old content.
        type.resize(list.data, 0);
        if (!type.resize(list.data, count)) throw DataError("a list is too long");
        std::size_t index = 0;
        for (auto item = array.items.begin(); index < count; ++item) {
            Read(*item, {type.element, type.at(list.data, index)});
            // A run of nulls is one item here. With the items 5, three nulls and 7, the indexes
            // read are 0, 1 and 4; those passed over stay as resize made them.
            const Nulls* run = std::get_if<Nulls>(&*item);
            index += run ? run->count : 1;
        }
    }

    void ReadMap(const Object& dictionary, Value map) {
        const Type& type = *map.type;
        type.resize(map.data, 0);
        // An empty dictionary may come without its pairs, so they are not looked for.
        if (Expect<std::int64_t>(MemberOf(dictionary, "HashSize"), type) == 0) return;
        for (const Item& item : Resolve(MemberOf(dictionary, "KeyValuePairs"), Object::Shape::Array, type).items) {
            const Object& pair = ResolveClass(item, kPairClass, type);
            const engine::Box key = type.key->Make();
            if (!key) ThrowMismatch(*type.key);
            Read(MemberOf(pair, "key"), key.value());
            _budget.Spend(type.size(map.data) / 64);  // An insertion searches all the entries before it.
            Read(MemberOf(pair, "value"), {type.element, type.insert(map.data, key.storage.get())});
        }
    }

    // Declared before the stream, since members are initialised in this order and parsing already
    // spends from it.
    Budget _budget;
    Stream _stream;
    std::map<const Object*, Built> _built;
    std::map<const Type*, std::vector<SavedMember>> _members;
    int _depth = 0;
    int _deepest = 0;  ///< Since the innermost shared object was begun.
};

}  // namespace

void Read(std::string_view bytes, Value root) { Builder(bytes).Build(root); }

}  // namespace kestrelfall::nrbf
