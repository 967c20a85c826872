#include "backendschema/records.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "engine/core/json.h"

namespace kestrelfall::api {
namespace {

bool IsOfKind(Field::Kind kind, const engine::Json& value) {
    using enum Field::Kind;
    if (value.isNull()) return true;  // Every member may be null, as it may be left out.
    switch (kind) {
        case Text: return value.isString();
        case Int: return value.isNumber() && std::trunc(value.AsDouble()) == value.AsDouble();
        case Bool: return value.isBool();
        case Number: return value.isNumber();
        case Object: return value.isObject();
        case List: return value.isArray();
    }
    return false;
}

}  // namespace

const Field* Record::Find(std::string_view name) const {
    const auto found = std::ranges::find(fields, name, &Field::name);
    return found == fields.end() ? nullptr : &*found;
}

std::string MismatchOf(const Record& record, const engine::Json& body, bool isRequest) {
    if (!record.isDeclared) return {};
    if (!body.isObject()) return "the body is no object";
    for (const auto& member : body.members()) {
        const Field* field = record.Find(member.key);
        if (!field && isRequest) {
            const auto common = std::ranges::find(kCommonRequestFields, member.key, &Field::name);
            if (common != std::end(kCommonRequestFields)) field = &*common;
        }
        if (!field) return fmt::format("\"{}\" is no member of its record", member.key);
        if (!IsOfKind(field->kind, member.value)) return fmt::format("\"{}\" is not of its record's kind", member.key);
    }
    return {};
}

}  // namespace kestrelfall::api
