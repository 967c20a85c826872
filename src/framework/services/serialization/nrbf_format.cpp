/*
 * Decides what a class looks like in the stream: which of its fields are saved, in what order and
 * under which names. Types map to primitive codes through one table, searched by C++ type or by
 * class name. SavedMembersOf builds the member list from a class and its bases, and the binder
 * turns a stream's class name back into a registered type.
 */
#include "framework/services/serialization/nrbf_format.h"

#include <algorithm>

#include "engine/core/data_error.h"
#include "framework/services/serialization/field_tags.h"

namespace kestrelfall::nrbf {
namespace {

using engine::Field;
using engine::Type;

template <class T>
constexpr PrimitiveInfo Info(Primitive code, std::string_view className) {
    return {&typeid(T), sizeof(T), code, className};
}

constexpr PrimitiveInfo kPrimitives[] = {
    Info<bool>(Primitive::Boolean, "System.Boolean"),        Info<std::int8_t>(Primitive::SByte, "System.SByte"),
    Info<std::uint8_t>(Primitive::Byte, "System.Byte"),      Info<std::int16_t>(Primitive::Int16, "System.Int16"),
    Info<std::uint16_t>(Primitive::UInt16, "System.UInt16"), Info<std::int32_t>(Primitive::Int32, "System.Int32"),
    Info<std::uint32_t>(Primitive::UInt32, "System.UInt32"), Info<std::int64_t>(Primitive::Int64, "System.Int64"),
    Info<std::uint64_t>(Primitive::UInt64, "System.UInt64"), Info<float>(Primitive::Single, "System.Single"),
    Info<double>(Primitive::Double, "System.Double"),
};

bool IsSaved(const Field& field) {
    const engine::Kind kind = field.type->kind;
    return kind != engine::Kind::Reference && kind != engine::Kind::Callback && !field.HasTag(FieldTag::kNotSaved);
}

/// The class's own fields, then those that it inherits, the nearest base first.
std::vector<const Field*> FieldsVisibleIn(const Type& record) {
    std::vector<const Field*> fields;
    for (const Type* owner = &record; owner; owner = owner->base) {
        for (const Field& field : owner->fields) {
            // A base's private field has no place under its plain name, but the class that
            // declares it lists it as its own.
            if (IsSaved(field) && (owner == &record || !field.HasTag(FieldTag::kPrivate))) fields.push_back(&field);
        }
    }
    return fields;
}

}  // namespace

const PrimitiveInfo* FindPrimitive(const Type& type) {
    // Exact C++ types are compared, so an enum is not found as its underlying integer.
    const auto found =
        std::ranges::find_if(kPrimitives, [&](const auto& info) { return *info.cppType == *type.cppType; });
    return found == std::end(kPrimitives) ? nullptr : found;
}

const PrimitiveInfo* FindPrimitive(std::string_view className) {
    const auto found = std::ranges::find(kPrimitives, className, &PrimitiveInfo::className);
    return found == std::end(kPrimitives) ? nullptr : found;
}

std::vector<SavedMember> SavedMembersOf(const Type& record) {
    if (!record.isRegistered) throw engine::DataError(record.name + " has no ENGINE_TYPE");
    std::vector<SavedMember> members;
    for (const Field* field : FieldsVisibleIn(record)) members.push_back({std::string(field->name), field, false});
    // Say B has z and derives from A, which has a protected x and a private y. The members are z,
    // x, A+x and A+y. A+x is a repeat, since x came before it; A+y is not, as it is the one place
    // where y is held.
    for (const Type* base = record.base; base; base = base->base) {
        for (const Field* field : FieldsVisibleIn(*base)) {
            if (!field->HasTag(FieldTag::kProtected) && !field->HasTag(FieldTag::kPrivate)) continue;
            members.push_back(
                {base->name + "+" + std::string(field->name), field, field->HasTag(FieldTag::kProtected)});
        }
    }
    return members;
}

const Type* VersionDeserializationBinder::BindToType(std::string_view libraryName, std::string_view typeName) {
    return libraryName.empty() ? nullptr : engine::FindType(typeName);
}

}  // namespace kestrelfall::nrbf
