/*
 * Compares a record with either a JSON body or the type that reads such bodies. Both checks report
 * just the first mismatch that they meet, and both pass everything for an undeclared record. The
 * body check goes from the body's members to the record, and the reader check from the type's
 * fields to the record, so a member that the record has and the other side lacks is never
 * reported.
 */
#include "backendschema/records.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/json.h"
#include "engine/core/type.h"

namespace kestrelfall::api {
namespace {

bool IsOfKind(Field::Kind kind, const engine::Json& value) {
    using enum Field::Kind;
    if (value.isNull()) return true;  // Every member may be null, as it may be left out.
    switch (kind) {
        case Text: return value.isString();
        // Wholeness is judged by value: 3.0 passes as an Int, while 3.5 passes only as a Number.
        case Int: return value.isNumber() && std::trunc(value.AsDouble()) == value.AsDouble();
        case Bool: return value.isBool();
        case Number: return value.isNumber();
        case Object: return value.isObject();
        case List: return value.isArray();
    }
    return false;
}

/// The kind of member that a field of this type reads; none for one that reads more than one kind (an enumeration
/// takes its name or its number) or that is never read.
std::optional<Field::Kind> KindRead(const engine::Type& type) {
    using engine::Kind;
    switch (type.kind) {
        case Kind::Bool: return Field::Kind::Bool;
        case Kind::Integer: return Field::Kind::Int;
        case Kind::Float:
        case Kind::Double: return Field::Kind::Number;
        case Kind::String: return Field::Kind::Text;
        case Kind::Record:
        case Kind::Map:
        case Kind::Shared: return Field::Kind::Object;
        case Kind::List: return Field::Kind::List;
        // An optional reads what its element reads, so an optional integer gives Int.
        case Kind::Optional: return KindRead(*type.element);
        case Kind::Enum:
        case Kind::Reference:
        case Kind::Callback: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// The result points into the array behind the span, so it stays valid as long as that array does.
const Field* Record::Find(std::string_view name) const {
    const auto found = std::ranges::find(fields, name, &Field::name);
    return found == fields.end() ? nullptr : &*found;
}

std::string MismatchOf(const Record& record, const engine::Json& body, bool isRequest) {
    // This comes before the object check, so an undeclared record accepts even a body that is no
    // object.
    if (!record.isDeclared) return {};
    if (!body.isObject()) return "the body is no object";
    for (const auto& member : body.members()) {
        const Field* field = record.Find(member.key);
        // The record's own fields come first: if one shares its name with a common member, its
        // kind is the one that counts.
        if (!field && isRequest) {
            const auto common = std::ranges::find(kCommonRequestFields, member.key, &Field::name);
            if (common != std::end(kCommonRequestFields)) field = &*common;
        }
        if (!field) return fmt::format("\"{}\" is no member of its record", member.key);
        if (!IsOfKind(field->kind, member.value)) return fmt::format("\"{}\" is not of its record's kind", member.key);
    }
    return {};
}

std::string MismatchOf(const Record& record, const engine::Type& reader) {
    if (!record.isDeclared) return {};
    std::string mismatch;
    reader.ForEachField([&](const engine::Field& field) {
        // Returning ends only this call of the lambda, not the walk, so later fields are skipped
        // here to keep the first mismatch.
        if (!mismatch.empty()) return;
        const Field* member = record.Find(field.name);
        // The reader takes a member by its name with or without a leading underscore.
        if (!member && field.name.starts_with('_')) member = record.Find(field.name.substr(1));
        if (!member) {
            mismatch = fmt::format("{} reads \"{}\", which is no member of its record", reader.name, field.name);
            return;
        }
        const std::optional<Field::Kind> kind = KindRead(*field.type);
        // This goes one way: a Double field may read an Int member, but an Integer field may not
        // read a Number, which could be 1.5. A field without a single kind passes once its name is
        // found.
        const bool isRead =
            !kind || *kind == member->kind || (*kind == Field::Kind::Number && member->kind == Field::Kind::Int);
        if (!isRead)
            mismatch = fmt::format("{} reads \"{}\" as another kind than its record's", reader.name, field.name);
    });
    return mismatch;
}

}  // namespace kestrelfall::api
