/*
 * Converts between JSON and reflected values, choosing by each type's kind. Reading starts at
 * `Read`, which hands containers to their own methods; nested fields, items and entries come back
 * to it through `ReadAt`, so that an error gathers the path to its field on the way out. Strict
 * reading rejects unknown fields, whereas lenient reading passes over them and leaves most values
 * alone where the JSON has null. Writing walks the kinds in one recursive function and stops at a
 * fixed depth.
 */
#include "engine/core/json_data.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/core/data_error.h"
#include "engine/core/text.h"

namespace engine {
namespace {

// Shared objects can point back at one another, and this turns such an endless walk into an error.
constexpr int kMaxWriteDepth = 128;

/// The members that readers of designer data act on themselves, beside the fields. Any other "$" is a slip.
constexpr std::string_view kReservedMembers[] = {"$type", "$base", "$replaces", "$comment"};

/// An error that already starts with a field path, which outer fields extend.
class FieldError : public DataError {
    using DataError::DataError;
};

/// A key is always a text in JSON, whatever it is in the map.
Json KeyAsJson(const std::string& key, const Type& type) {
    // "12" becomes the number 12 for an integer key, as `Read` asks for one; a text that does not
    // parse is passed on and rejected there.
    const auto number = type.kind == Kind::Integer ? text::ParseInt64(key) : std::nullopt;
    return number ? Json(*number) : Json(key);
}

/// The derived class that a tag "json:member=Class" on a field of `declared` picks for an object with that member.
const Type* TypeByMarker(const Json& json, const Type& declared) {
    constexpr std::string_view kMarker = "json:";
    for (const Field& field : declared.fields) {
        for (const std::string_view tag : field.tags) {
            if (!tag.starts_with(kMarker)) continue;
            // "json:radius=Circle" gives "radius" and "Circle": an object with a "radius" member
            // becomes a Circle. The first tag that matches wins.
            const auto rule = text::Split(tag.substr(kMarker.size()), '=');
            if (json.Find(rule.front())) return FindType(rule.back());
        }
    }
    return &declared;
}

Json Write(Value value, int depth);

Json WriteRecord(Value record, Json object, int depth) {
    record.type->ForEachField([&](const Field& field) { object.Set(field.name, Write(field.In(record), depth)); });
    return object;
}

Json Write(Value value, int depth) {
    // `depth` is a copy, so only nesting adds to it, not the number of siblings.
    if (++depth > kMaxWriteDepth) throw DataError("the data is nested too deeply to write as JSON");
    const Type& type = *value.type;
    const auto element = [&](std::size_t index) { return Write({type.element, type.at(value.data, index)}, depth); };
    switch (type.kind) {
        case Kind::Bool: return value.As<bool>();
        case Kind::Float: return value.As<float>();
        case Kind::Double: return value.As<double>();
        case Kind::String: return value.As<std::string>();
        case Kind::Integer:
        case Kind::Enum: {
            const std::int64_t number = type.getInteger(value.data);
            const Type::Enumerator* member = type.FindEnumerator(number);
            // A value without a named member is written as its number, which for an enumeration
            // only lenient reading accepts back.
            return member ? Json(member->name) : Json(number);
        }
        case Kind::Record: return WriteRecord(value, Json::Object(), depth);
        case Kind::Optional: return type.size(value.data) > 0 ? element(0) : Json();
        case Kind::List: {
            Json list = Json::Array();
            for (std::size_t index = 0; index < type.size(value.data); ++index) list.Append(element(index));
            return list;
        }
        case Kind::Map: {
            Json map = Json::Object();
            for (std::size_t index = 0; index < type.size(value.data); ++index) {
                const Json key = Write({type.key, const_cast<void*>(type.keyAt(value.data, index))}, depth);
                // JSON keys must be texts: an integer key 12 is stored as "12", which `KeyAsJson`
                // turns back into a number.
                map.Set(key.isString() ? key.AsString() : key.Dump(), element(index));
            }
            return map;
        }
        case Kind::Shared: {
            const Box object = Pointee(value);
            if (!object) return {};
            Json head = Json::Object();
            // Written only when the object's class differs from the declared one, and set first so
            // that it leads the members.
            if (object.type != type.element) head.Set("$type", object.type->name);
            return WriteRecord(object.value(), std::move(head), depth);
        }
        default: return {};
    }
}

}  // namespace

void JsonReader::Read(const Json& json, Value value) {
    const Type& type = *value.type;
    const bool isNullable = type.kind == Kind::Optional || type.kind == Kind::Shared;
    // For an optional or shared value null means empty, so it must go on to the switch.
    if (json.isNull() && !isNullable && _strictness == Strictness::Lenient) return;
    switch (type.kind) {
        case Kind::Bool: value.As<bool>() = json.AsBool(); return;
        case Kind::Float: value.As<float>() = json.AsFloat(); return;
        case Kind::Double: value.As<double>() = json.AsDouble(); return;
        case Kind::String: value.As<std::string>() = json.AsString(); return;
        case Kind::Integer:
        case Kind::Enum: return ReadInteger(json, value);
        case Kind::Record: return ReadRecord(json, value);
        case Kind::List: return ReadList(json, value);
        case Kind::Map: return ReadMap(json, value);
        case Kind::Shared: return ReadShared(json, value);
        case Kind::Callback: return ReadCallback(json, value);
        case Kind::Reference: value.As<Handle>() = json.isNull() ? Handle() : ReadReference(json, type); return;
        case Kind::Optional:
            type.resize(value.data, json.isNull() ? 0 : 1);
            if (!json.isNull()) Read(json, {type.element, type.at(value.data, 0)});
            return;
    }
}

void JsonReader::ReadAt(std::string_view step, const Json& json, Value value) {
    // A wrong text for the speed of the third enemy grows from "speed: expected a number" to
    // "2.speed: ..." and then "enemies.2.speed: ...". `FieldError` is caught first, since the
    // handler for its base class would take it too.
    try {
        Read(json, value);
    } catch (const FieldError& error) {
        throw FieldError(fmt::format("{}.{}", step, error.what()));
    } catch (const DataError& error) {
        throw FieldError(fmt::format("{}: {}", step, error.what()));
    }
}

void JsonReader::ReadInteger(const Json& json, Value value) {
    const Type& type = *value.type;
    if (type.kind == Kind::Integer || (json.isNumber() && _strictness == Strictness::Lenient)) {
        if (!type.setInteger(value.data, json.AsInt()))
            throw DataError(fmt::format("{} is out of range", json.AsInt()));
    } else if (const Type::Enumerator* member = type.FindEnumerator(json.AsString())) {
        type.setInteger(value.data, member->value);
    } else {
        std::string members;
        for (const Type::Enumerator& known : type.enumerators) members += fmt::format(" {}", known.name);
        throw DataError(fmt::format("{} has no member \"{}\"; it has{}", type.name, json.AsString(), members));
    }
}

void JsonReader::ReadFields(const Json& json, Value record) {
    // Fields that the JSON leaves out keep their values, so an object can be read over existing
    // defaults.
    for (const auto& [key, member] : json.members()) {
        // A misspelt "$" member falls through in strict reading and fails below as an unknown
        // field.
        if (key.starts_with('$') &&
            (_strictness == Strictness::Lenient || std::ranges::count(kReservedMembers, key) > 0))
            continue;
        if (const Field* field = record.type->FindField(key)) {
            ReadAt(key, member, field->In(record));
        } else if (_strictness == Strictness::Strict) {
            throw FieldError(fmt::format("{}: {} has no such field", key, record.type->name));
        }
    }
}

void JsonReader::ReadRecord(const Json& json, Value record) {
    const Type& type = *record.type;
    if (!type.isRegistered) throw DataError(type.name + " has no ENGINE_TYPE");
    // Tried for anything but an object. A shorthand that declines by returning false leaves the
    // value to the forms below.
    const bool isShorthand = !json.isObject() && type.readShorthand && type.readShorthand(type, record.data, json);
    // A strict list fills the fields in their order: for a curve key, [1, 5] sets time 1 and value
    // 5 and leaves the slopes alone.
    if (!isShorthand && json.isArray() && _strictness == Strictness::Strict) {
        std::size_t next = 0;
        type.ForEachField([&](const Field& field) {
            if (next < json.items().size()) ReadAt(field.name, json.items()[next++], field.In(record));
        });
        if (next < json.items().size()) throw DataError(fmt::format("expected at most {} values", next));
    } else if (!isShorthand) {
        ReadFields(json, record);
    }
    FinishReading(record);
}

void JsonReader::ReadList(const Json& json, Value list) {
    const Type& type = *list.type;
    const Json::Array& items = json.items();
    // Emptied first, so that items go into fresh elements and an omitted field does not show an
    // old item's value.
    type.resize(list.data, 0);
    if (!type.resize(list.data, items.size())) throw DataError("the list is too long");
    for (std::size_t index = 0; index < items.size(); ++index) {
        ReadAt(std::to_string(index), items[index], {type.element, type.at(list.data, index)});
    }
}

void JsonReader::ReadMap(const Json& json, Value map) {
    const Type& type = *map.type;
    const auto readEntry = [&](std::string_view step, const Json& keyJson, const Json& valueJson) {
        const Box key = type.key->Make();
        ReadAt(step, keyJson, key.value());
        ReadAt(step, valueJson, {type.element, type.insert(map.data, key.storage.get())});
    };
    // The object form adds to the entries already there, whereas the list of pairs replaces them.
    if (!json.isArray()) {
        for (const auto& [key, member] : json.members()) readEntry(key, KeyAsJson(key, *type.key), member);
        return;
    }
    type.resize(map.data, 0);
    for (const Json& entry : json.items()) {
        if (entry.items().size() != 2) throw DataError("expected [key, value]");
        readEntry(entry.items()[0].Dump(), entry.items()[0], entry.items()[1]);
    }
}

void JsonReader::ReadShared(const Json& json, Value shared) {
    Box object = json.isNull() ? Box() : Pointee(shared);
    const Json* typeName = json.Find("$type");
    // Without "$type" an existing object is kept and read over; a named class replaces it by a new
    // one. Null leaves `object` empty, which clears the pointer at the end.
    if (typeName || (!object && !json.isNull())) {
        const Type& declared = *shared.type->element;
        const Type* type = typeName ? FindType(typeName->AsString()) : TypeByMarker(json, declared);
        // The name may match no type, an unrelated class would not fit the pointer, and one
        // without `create` cannot be made.
        if (!type || !type->Is(declared) || !type->create) {
            throw DataError(fmt::format("\"$type\" must name a kind of {} that can be made", declared.name));
        }
        object = type->Make();
    }
    if (object) Read(json, object.value());
    SetPointee(shared, object);
}

Handle JsonReader::ReadReference(const Json&, const Type&) { throw DataError("a reference cannot be read here"); }

void JsonReader::ReadCallback(const Json&, Value) { throw DataError("a callback cannot be read here"); }

Json WriteJson(Value value) { return Write(value, 0); }

}  // namespace engine
