/*
 * Turns a value, with the objects that its saved members lead to, into the bytes of one NRBF
 * stream. WireTypeOf and its helpers translate engine types into the names and codes that the
 * stream declares, while Writer walks the values and appends records to one string. An object gets
 * its id when it is first referred to, waits in a queue and is written when its turn comes, so a
 * reference can precede its object. The ids, the described layouts and the queue are not reset, so
 * one Writer serves one stream.
 */
#include <fmt/core.h>

#include <deque>
#include <map>

#include "engine/core/data_error.h"
#include "engine/core/registry.h"
#include "framework/services/serialization/field_tags.h"
#include "framework/services/serialization/nrbf.h"
#include "framework/services/serialization/nrbf_format.h"

namespace kestrelfall::nrbf {
namespace {

using engine::Kind;
using engine::Type;
using engine::Value;

constexpr std::string_view kGameLibrary = "Kestrelfall, Version=1.0.0.0";
constexpr std::string_view kSystemLibrary = "mscorlib";
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kGameLibraryId = 2;

/// A type as the stream declares it for a member or for the items of an array.
struct WireType {
    BinaryType binaryType;
    std::string className;
    Primitive primitive{};  ///< Of a primitive, or of an array of them.
};

struct Member {
    std::string name;
    WireType type;
};

// Gives an argument in the form that a generic's name contains, such as [System.String, mscorlib].
// A list of our own records still counts as the system's; only the record inside its brackets
// names the game's library.
std::string TypeArgument(const WireType& type) {
    return fmt::format("[{}, {}]", type.className,
                       type.binaryType == BinaryType::Class ? kGameLibrary : kSystemLibrary);
}

WireType Generic(std::string_view name, const WireType& argument) {
    return {BinaryType::SystemClass, fmt::format("{}[{}]", name, TypeArgument(argument))};
}

// Primitives and strings have codes of their own for arrays. One of our classes keeps its code, so
// that its library id is still written, and the rest, lists and maps included, become a system
// class with [] after the name.
WireType ArrayOf(WireType item) {
    item.className += "[]";
    switch (item.binaryType) {
        case BinaryType::Primitive: item.binaryType = BinaryType::PrimitiveArray; break;
        case BinaryType::String: item.binaryType = BinaryType::StringArray; break;
        case BinaryType::Class: break;
        default: item.binaryType = BinaryType::SystemClass;
    }
    return item;
}

WireType WireTypeOf(const Type& type);

WireType GenericOfMap(std::string_view name, const Type& map) {
    const std::string key = TypeArgument(WireTypeOf(*map.key));
    return {BinaryType::SystemClass, fmt::format("{}[{},{}]", name, key, TypeArgument(WireTypeOf(*map.element)))};
}

// Records and enumerations give just their names and are not looked into, so a record that holds a
// list of its own type does not recurse without end.
WireType WireTypeOf(const Type& type) {
    if (const PrimitiveInfo* info = FindPrimitive(type)) {
        return {BinaryType::Primitive, std::string(info->className), info->code};
    }
    switch (type.kind) {
        case Kind::String: return {BinaryType::String, "System.String"};
        case Kind::Enum:
        case Kind::Record: return {BinaryType::Class, type.name};
        case Kind::List: return Generic(kListClass, WireTypeOf(*type.element));
        case Kind::Map: return GenericOfMap(kDictionaryClass, type);
        case Kind::Shared:
        case Kind::Optional:
            // A plain primitive is written as bare bytes, which leave no place to mark a null. A
            // nullable one is therefore declared as an object, and PutNullable writes a record
            // with the type code before it.
            if (FindPrimitive(*type.element)) return {BinaryType::Object, "System.Object"};
            return WireTypeOf(*type.element);
        default: throw engine::DataError("the binary form cannot carry " + type.name);
    }
}

WireType Int32() { return WireTypeOf(engine::TypeOf<std::int32_t>()); }

bool IsBareArray(const engine::Field& field) {
    return field.type->kind == Kind::List && field.HasTag(FieldTag::kArray);
}

/// Writes breadth first: an object refers to those that it holds, and they follow at the top level. Only texts and the
/// format's value types (enumerations, pairs) stand inside their holder.
class Writer {
public:
    std::string Write(Value root) {
        Put(RecordType::StreamHeader, kRootId, std::int32_t{-1}, std::int32_t{1}, std::int32_t{0});
        Put(RecordType::BinaryLibrary, kGameLibraryId);
        PutText(kGameLibrary);

        _ids[{root.data, root.type, Role::Itself}] = kRootId;
        // The entry is popped only after it is written, since PutReference takes the depth from
        // the front. PutObject may add to the queue while it holds a reference to that front,
        // because push_back on a deque leaves references to its elements valid.
        for (_queue.push_back({kRootId, root, Role::Itself, 1}); !_queue.empty(); _queue.pop_front()) {
            PutObject(_queue.front());
        }
        Put(RecordType::MessageEnd);
        return std::move(_bytes);
    }

private:
    /// One list or map of ours is several objects of the stream.
    enum class Role { Itself, Items, Pairs, Comparer };

    struct Pending {
        std::int32_t id;
        Value value;
        Role role;
        int depth;
    };

    // Appends the values in their memory form, so the type of each argument decides how many bytes
    // it takes. A literal of another type would shift everything behind it.
    template <class... T>
    void Put(T... values) {
        (_bytes.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
    }

    void PutText(std::string_view text) {
        std::size_t length = text.size();
        // Each byte takes seven bits of the length, lowest first, and its top bit says that more
        // follow. For 300 the loop writes 0xAC, which is 44 with the top bit set, and leaves 300
        // >> 7 = 2, so the prefix is AC 02.
        for (; length >= 0x80; length >>= 7) Put(static_cast<std::uint8_t>(length | 0x80));
        Put(static_cast<std::uint8_t>(length));
        _bytes += text;
    }

    void PutTypeDetails(const WireType& type) {
        const BinaryType kind = type.binaryType;
        if (kind == BinaryType::Primitive || kind == BinaryType::PrimitiveArray) Put(type.primitive);
        if (kind == BinaryType::SystemClass || kind == BinaryType::Class) PutText(type.className);
        if (kind == BinaryType::Class) Put(kGameLibraryId);
    }

    /// The first object of a layout describes it, and later ones name that object.
    void PutClass(std::int32_t id, const WireType& type, const std::vector<Member>& members) {
        // The member names belong in the key because one class can have two layouts: an empty map
        // lacks KeyValuePairs and must not refer to the description of a filled one.
        std::string layout = type.className;
        for (const Member& member : members) layout += " " + member.name;
        const auto [described, isNew] = _layouts.emplace(std::move(layout), id);
        if (!isNew) return Put(RecordType::ClassWithId, id, described->second);

        const bool isOurs = type.binaryType == BinaryType::Class;
        Put(isOurs ? RecordType::ClassWithMembersAndTypes : RecordType::SystemClassWithMembersAndTypes, id);
        PutText(type.className);
        Put(static_cast<std::int32_t>(members.size()));
        for (const Member& member : members) PutText(member.name);
        // The names come first, then the type codes, then the details, hence three passes. The
        // values that the caller writes next must follow the same order of members.
        for (const Member& member : members) Put(member.type.binaryType);
        for (const Member& member : members) PutTypeDetails(member.type);
        if (isOurs) Put(kGameLibraryId);
    }

    void PutArray(std::int32_t id, const WireType& item, std::int32_t length) {
        if (item.binaryType == BinaryType::Primitive)
            return Put(RecordType::ArraySinglePrimitive, id, length, item.primitive);
        if (item.binaryType == BinaryType::String) return Put(RecordType::ArraySingleString, id, length);
        Put(RecordType::BinaryArray, id, ArrayShape::Single, std::int32_t{1}, length, item.binaryType);
        PutTypeDetails(item);
    }

    /// The object's id, and whether it is new.
    std::pair<std::int32_t, bool> Identify(Value value, Role role) {
        // The type is in the key because a record and its first member can share an address, and
        // the role because a list and its array of items are both known by the list's address. The
        // values must stay where they are until the stream is complete.
        const auto [entry, isNew] = _ids.try_emplace({value.data, value.type, role}, _lastId + 1);
        if (isNew) ++_lastId;
        return {entry->second, isNew};
    }

    void PutReference(Value value, Role role) {
        const auto [id, isNew] = Identify(value, role);
        // Only records add to the depth. With the root at 1, a list in it and that list's array
        // are at 1 too, and the records in the array are at 2.
        const int depth = _queue.front().depth + (value.type->kind == Kind::Record ? 1 : 0);
        if (depth > kMaxDepth) throw engine::DataError("the data is nested too deeply to be read back");
        if (isNew) _queue.push_back({id, value, role, depth});
        Put(RecordType::MemberReference, id);
    }

    void PutString(Value text) {
        const auto [id, isNew] = Identify(text, Role::Itself);
        // Goes by address and not by content: equal texts in two places are both written out,
        // while one text reached twice is written once and then referred to.
        Put(isNew ? RecordType::BinaryObjectString : RecordType::MemberReference, id);
        if (isNew) PutText(text.As<std::string>());
    }

    void PutNullable(Value content) {
        if (!content) return Put(RecordType::ObjectNull);
        if (const PrimitiveInfo* info = FindPrimitive(*content.type)) Put(RecordType::MemberPrimitiveTyped, info->code);
        PutValue(content);
    }

    /// A member of a class, or an item of an array.
    void PutValue(Value value) {
        const Type& type = *value.type;
        if (const PrimitiveInfo* info = FindPrimitive(type)) {
            _bytes.append(static_cast<const char*>(value.data), info->size);
        } else if (type.kind == Kind::String) {
            PutString(value);
        } else if (type.kind == Kind::Enum) {
            // Written in place, as a class with one integer member. The id comes from the common
            // counter but is negated, so it cannot clash with a queued object's: after 7 this
            // takes -8, and the next object takes 9.
            PutClass(-++_lastId, WireTypeOf(type), {{std::string(kEnumMember), Int32()}});
            Put(static_cast<std::int32_t>(type.getInteger(value.data)));
        } else if (type.kind == Kind::Shared) {
            PutNullable(engine::Pointee(value).value());
        } else if (type.kind == Kind::Optional) {
            PutNullable(type.size(value.data) > 0 ? ItemOf(value, 0) : Value());
        } else {
            PutReference(value, Role::Itself);
        }
    }

    void PutObject(const Pending& object) {
        const Kind kind = object.value.type->kind;
        // The role is asked before the kind, since the parts of a list or a map carry the same
        // value as the whole.
        if (object.role == Role::Items) return PutItems(object.id, object.value);
        if (object.role == Role::Pairs) return PutPairs(object.id, object.value);
        if (object.role == Role::Comparer) return PutClass(object.id, ComparerOf(*object.value.type), {});
        if (kind == Kind::List) return PutList(object.id, object.value);
        if (kind == Kind::Map) return PutMap(object.id, object.value);
        PutRecord(object.id, object.value);
    }

    void PutRecord(std::int32_t id, Value record) {
        const std::vector<SavedMember> saved = SavedMembersOf(*record.type);
        std::vector<Member> members;
        // The values below bear no names, so both loops must run over the same members and make
        // the same choice between a bare array and a list.
        for (const SavedMember& member : saved) {
            const Type& type = *member.field->type;
            members.push_back(
                {member.name, IsBareArray(*member.field) ? ArrayOf(WireTypeOf(*type.element)) : WireTypeOf(type)});
        }
        PutClass(id, WireTypeOf(*record.type), members);
        for (const SavedMember& member : saved) {
            const Value value = member.field->In(record);
            IsBareArray(*member.field) ? PutReference(value, Role::Items) : PutValue(value);
        }
    }

    void PutList(std::int32_t id, Value list) {
        PutClass(id, WireTypeOf(*list.type),
                 {{"_items", ArrayOf(WireTypeOf(*list.type->element))}, {"_size", Int32()}, {"_version", Int32()}});
        PutReference(list, Role::Items);
        Put(SizeOf(list), SizeOf(list));  // As if each item had been one change.
    }

    void PutItems(std::int32_t id, Value list) {
        PutArray(id, WireTypeOf(*list.type->element), SizeOf(list));
        for (std::int32_t index = 0; index < SizeOf(list); ++index) PutValue(ItemOf(list, index));
    }

    void PutMap(std::int32_t id, Value map) {
        const std::int32_t size = SizeOf(map);
        std::vector<Member> members{{"Version", Int32()}, {"Comparer", ComparerOf(*map.type)}, {"HashSize", Int32()}};
        // A map without entries neither declares this member nor writes a value for it below. The
        // two tests must agree, or a reader would take the wrong bytes for the member.
        if (size > 0) members.push_back({"KeyValuePairs", ArrayOf(GenericOfMap(kPairClass, *map.type))});
        PutClass(id, WireTypeOf(*map.type), members);
        Put(size);
        PutReference(map, Role::Comparer);
        Put(size);
        if (size > 0) PutReference(map, Role::Pairs);
    }

    void PutPairs(std::int32_t id, Value map) {
        const Type& type = *map.type;
        const WireType pair = GenericOfMap(kPairClass, type);
        const std::vector<Member> members{{"key", WireTypeOf(*type.key)}, {"value", WireTypeOf(*type.element)}};
        PutArray(id, pair, SizeOf(map));
        for (std::int32_t index = 0; index < SizeOf(map); ++index) {
            // A pair stands whole inside the array, so its key and value follow at once.
            PutClass(-++_lastId, pair, members);
            PutValue({type.key, const_cast<void*>(type.keyAt(map.data, index))});
            PutValue(ItemOf(map, index));
        }
    }

    static WireType ComparerOf(const Type& map) {
        return Generic("System.Collections.Generic.ObjectEqualityComparer`1", WireTypeOf(*map.key));
    }
    static std::int32_t SizeOf(Value container) {
        return static_cast<std::int32_t>(container.type->size(container.data));
    }
    static Value ItemOf(Value container, std::int32_t index) {
        return {container.type->element, container.type->at(container.data, index)};
    }

    std::string _bytes;
    std::deque<Pending> _queue;  ///< Its front is being written.
    std::map<std::tuple<const void*, const Type*, Role>, std::int32_t> _ids;
    std::map<std::string, std::int32_t> _layouts;
    std::int32_t _lastId = kGameLibraryId;
};

}  // namespace

std::string Write(Value record) { return Writer().Write(record); }

}  // namespace kestrelfall::nrbf
